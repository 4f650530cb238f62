# make run   builds and starts the program on the demo database
# make test  builds and runs every test
# make test-postgresql  runs every test again on a throwaway PostgreSQL server
# make test-odbc  runs every test twice more through ODBC data sources (SQLite, PostgreSQL)
# make stress  runs the crash and concurrency proofs at length, on both engines
# make test-failover  kills a primary server under four workstations; its standby takes over (README)
# make bench  times the program on two million-application databases (README)
# make bench-postgresql  the same, also on a PostgreSQL server of its own
# make bench-wan  the clerk actions and commands over a network 30 and 80 ms away (README)
# make package  builds the Debian package build/licencias_VERSION_ARCH.deb (README, "Installing")
# make package-check  installs that package with apt-get, checks it, purges it (needs root or sudo)
BUILD := build
JOBS := -j2
PAQUETES := cmake g++ make qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc \
            libsqlite3-dev unixodbc-dev googletest libgtest-dev libbenchmark-dev fonts-dejavu-core \
            qt6-translations-l10n libsodium-dev libpq-dev pkg-config libmd4c-dev libmd4c-html0-dev \
            libxlsxwriter-dev python3-openpyxl qt6-charts-dev libqt6opengl6-dev fonts-liberation2
# What the package is made and checked with.
PAQUETES_PAQUETE := dpkg-dev lintian desktop-file-utils man-db
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test test-postgresql test-odbc stress test-failover bench bench-postgresql bench-wan build-bench build dependencias instala package package-check

dependencias:
	@$(MAKE) --no-print-directory instala PAQUETES="$(PAQUETES)"

# Installs whichever of PAQUETES are missing.
instala:
	@faltan=""; \
	for p in $(PAQUETES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || faltan="$$faltan $$p"; \
	done; \
	if [ -n "$$faltan" ]; then \
	  echo "Instalando:$$faltan"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$faltan; \
	fi

build: dependencias
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) $(JOBS)

run: build
	$(BUILD)/licencias --demo

# The proofs' figures (lines such as "[respaldo] ...") are shown after the run.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest $(JOBS) --output-on-failure; estado=$$?; \
	  $(CURDIR)/tests/cifras.sh Testing/Temporary/LastTest.log; exit $$estado

test-postgresql: build
	@$(MAKE) --no-print-directory instala PAQUETES="postgresql"
	tests/postgresql.sh $(BUILD)

test-odbc: build
	@$(MAKE) --no-print-directory instala PAQUETES="postgresql unixodbc libsqliteodbc odbc-postgresql"
	tests/odbc.sh $(BUILD)

# The proofs that kill the program and race two clerks, with many more rounds
# than make test gives them; each prints its figures.
ESTRES := LICENCIAS_ESTRES=1 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
PRUEBAS_ESTRES := --gtest_filter='Interrupcion.*:DosEscribientes.*'

stress: build
	@$(MAKE) --no-print-directory instala PAQUETES="postgresql"
	$(ESTRES) $(BUILD)/tests/pruebas_fiabilidad $(PRUEBAS_ESTRES)
	$(ESTRES) tests/postgresql.sh $(BUILD) tests/pruebas_fiabilidad $(PRUEBAS_ESTRES)

# A pg_auto_failover formation on this machine, four workstations writing to
# it and its primary killed half way (README, "Sucursales y respaldo del
# servidor"); it prints its figures.
PAQUETES_FAILOVER := postgresql pg-auto-failover-cli postgresql-15-auto-failover

test-failover: dependencias
	@$(MAKE) --no-print-directory instala PAQUETES="$(PAQUETES_FAILOVER)"
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) $(JOBS) --target licencias puesto_failover
	tests/failover/failover.sh $(BUILD)

build-bench: dependencias
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) $(JOBS) --target llena_base rendimiento

bench: build-bench
	bench/bench.sh $(BUILD)

bench-postgresql: build-bench
	@$(MAKE) --no-print-directory instala PAQUETES="postgresql"
	bench/postgresql.sh $(BUILD)

bench-wan: build-bench
	@$(MAKE) --no-print-directory instala PAQUETES="postgresql"
	bench/wan.sh $(BUILD)

# Only what the package holds is built: the program, its SQLite extension,
# the manual page, the completion and the clerk's manual.
package: dependencias
	@$(MAKE) --no-print-directory instala PAQUETES="$(PAQUETES_PAQUETE)"
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) $(JOBS) --target licencias licencias_sqlite paquete_archivos manual
	cd $(BUILD) && cpack -G DEB

# Installs the package as a workstation would, checks the program, its
# manual page, desktop entry and manual, runs lintian, then purges it and
# checks that a user's data and backups are untouched.
package-check: package
	paquete/comprueba_paquete.sh $(BUILD)
