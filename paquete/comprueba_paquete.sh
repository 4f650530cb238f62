#!/bin/sh
# Installs the package the way a workstation's staff do (apt-get install
# ./licencias_*.deb), checks what it brings, then purges it and checks that a
# user's database and backups are exactly as they were.
# Usage: comprueba_paquete.sh CARPETA_BUILD   (as root, or with sudo)
set -eu
build=$(cd "${1:-build}" && pwd)
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
falla() { echo "FALLA: $*" >&2; exit 1; }

cd "$build"
set -- licencias_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || falla "se esperaba un solo licencias_*.deb en $build y hay: $*"
deb=$1
version=$(dpkg-deb -f "$deb" Version)

lintian --fail-on error "$deb"

# Slim images tell dpkg to leave out manual pages and documents, which the
# package must bring; those exclusions are switched off here.
for ajuste in /etc/dpkg/dpkg.cfg.d/*; do
    if [ -f "$ajuste" ] && grep -Eq '^path-exclude=?[[:space:]]*/usr/share/(man|doc)' "$ajuste"; then
        echo "Se quitan las exclusiones de páginas de manual y documentos de $ajuste"
        $sudo sed -Ei 's@^(path-exclude=?[[:space:]]*/usr/share/(man|doc).*)@# \1@' "$ajuste"
    fi
done

$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb"
trap '$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq licencias >/dev/null 2>&1 || true' EXIT

[ "$(command -v licencias)" = /usr/bin/licencias ] || falla "licencias no quedó en /usr/bin"
salida=$(licencias --version)
[ "$salida" = "licencias $version" ] || falla "--version dice «$salida», el paquete es $version"

# A clerk's data: the embedded database in the home folder and its backup,
# and a SQLite file named with --db.
casa=$(mktemp -d)
export HOME="$casa" QT_QPA_PLATFORM=offscreen
unset LICENCIAS_DB LICENCIAS_CONF XDG_DATA_HOME
echo abc123 | licencias usuario agregar ana --nombre "Ana María O'Ryan" --accesos todos >/dev/null
licencias respaldo >/dev/null
echo abc123 | licencias usuario agregar luis --nombre Luis --accesos 1 --db "sqlite:$casa/estacion.sqlite" >/dev/null
licencias usuario listar --db "sqlite:$casa/estacion.sqlite" | grep -q luis || falla "usuario listar no muestra al usuario"
huellas() { (cd "$casa" && find . -type f -exec sha256sum {} + | sort -k 2); }
antes=$(huellas)
echo "$antes" | grep -q '\.local/share/licencias/' || falla "la base incorporada no quedó en ~/.local/share/licencias"
[ "$(echo "$antes" | wc -l)" -ge 3 ] || falla "faltan la base o su respaldo: $antes"

MANPAGER=cat MANWIDTH=100 man licencias 2>/dev/null | grep -q "licencias usuario listar" || falla "man licencias no muestra la página"
desktop-file-validate /usr/share/applications/licencias.desktop
for archivo in /etc/licencias/licencias.conf /usr/share/doc/licencias/manual/manual.pdf \
    /usr/share/bash-completion/completions/licencias /usr/lib/systemd/system/licencias-planos.timer; do
    [ -s "$archivo" ] || falla "el paquete no instaló $archivo"
done
manual=/usr/share/doc/licencias/manual/manual.html
for imagen in $(grep -o '<img src="[^"]*"' "$manual" | cut -d'"' -f2); do
    [ -s "$(dirname "$manual")/$imagen" ] || falla "el manual instalado no tiene su imagen $imagen"
done
if command -v systemd-analyze >/dev/null 2>&1; then
    systemd-analyze verify /usr/lib/systemd/system/licencias-planos.timer
fi

$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq licencias
trap - EXIT
[ ! -e /usr/bin/licencias ] || falla "quedó /usr/bin/licencias después de quitar el paquete"
[ "$(huellas)" = "$antes" ] || falla "quitar el paquete cambió los datos del usuario"
rm -rf "$casa"
echo "paquete $deb: instalado, comprobado y quitado; los datos del usuario quedaron intactos"
