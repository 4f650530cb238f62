#!/bin/sh
# The workstation's configuration file and the monthly registry files'
# script, run with the program of the build: the file names the database
# and the output folder, a fault in it stops the program (status 2, the
# file and the line said), and the script writes the previous month's three
# files, failing visibly on a month without applications.
# Usage: prueba_paquete.sh LICENCIAS LLENA_BASE CARPETA_PAQUETE
set -u
licencias=$1
llena_base=$2
paquete=$3
temporal=$(mktemp -d)
trap 'rm -rf "$temporal"' EXIT
export PATH="$(dirname "$licencias"):$PATH" HOME="$temporal" QT_QPA_PLATFORM=offscreen
unset LICENCIAS_DB
fallas=0
falla() { echo "FALLA: $*"; fallas=$((fallas + 1)); }
cd "$temporal" || exit 1

base=$temporal/registro.sqlite
"$llena_base" --db "sqlite:$base" --cantidad 1200 --desde-anio 2010 --hasta-anio 2010 >/dev/null 2>&1 || exit 1
cat > estacion.conf <<FIN
# Estación de prueba
conexion = sqlite:$base
carpeta_planos = $temporal/planos
FIN
export LICENCIAS_CONF=$temporal/estacion.conf

# The previous month of the 15th of July 2010 is June.
salida=$(LICENCIAS_HOY=2010-07-15 "$paquete/planos-mensual" 2>&1)
estado=$?
[ "$estado" -eq 0 ] || falla "planos-mensual de junio terminó con $estado: $salida"
echo "$salida" | grep -q "planos licencias del 01-06-2010 al 30-06-2010" || falla "fechas de junio: $salida"
for archivo in LPVN000 RPVN000 DPVN000; do
    [ -s "planos/$archivo" ] || falla "falta planos/$archivo en la carpeta configurada"
done

# January's previous month is the December before.
salida=$(LICENCIAS_HOY=2010-01-01 "$paquete/planos-mensual" 2>&1)
echo "$salida" | grep -q "del 01-12-2009 al 31-12-2009" || falla "fechas de diciembre: $salida"
# A month without applications fails the service (status 3).
LICENCIAS_HOY=1995-03-01 "$paquete/planos-mensual" >/dev/null 2>&1
estado=$?
[ "$estado" -eq 3 ] || falla "un mes sin solicitudes terminó con $estado, no con 3"

# A fault in the file stops every command with status 2, naming the file and the line.
printf '# comentario\nconexion = sqlite:%s\ncarpeta = /srv/planos\n' "$base" > mala.conf
error=$(LICENCIAS_CONF=$temporal/mala.conf "$licencias" usuario listar 2>&1 >/dev/null)
estado=$?
[ "$estado" -eq 2 ] || falla "un archivo con una clave desconocida terminó con $estado, no con 2"
echo "$error" | grep -q "«$temporal/mala.conf», línea 3: la clave «carpeta» no se conoce" || falla "mensaje: $error"
error=$(LICENCIAS_CONF=$temporal/no-existe.conf "$licencias" usuario listar 2>&1 >/dev/null)
[ $? -eq 2 ] || falla "un archivo nombrado que no existe no terminó con 2: $error"

# The file installed with the package, its examples taken in (the first of
# each key), is accepted; --db comes before its database.
awk '/^# [a-z_]+ = / { clave = $2; if (!(clave in vista)) { vista[clave] = 1; sub(/^# /, "") } } { print }' \
    "$paquete/licencias.conf" > ejemplos.conf
grep -q '^conexion = postgresql://' ejemplos.conf || falla "el archivo instalado no trae el ejemplo de conexion"
echo abc123 | "$licencias" usuario agregar ana --nombre Ana --accesos 1 --db "sqlite:$temporal/otra.sqlite" >/dev/null 2>&1
salida=$(LICENCIAS_CONF=$temporal/ejemplos.conf "$licencias" usuario listar --db "sqlite:$temporal/otra.sqlite" 2>&1)
estado=$?
[ "$estado" -eq 0 ] || falla "el archivo instalado con sus ejemplos terminó con $estado: $salida"
echo "$salida" | grep -q ana || falla "--db no vino antes del archivo: $salida"

if [ "$fallas" -ne 0 ]; then
    echo "$fallas fallas"
    exit 1
fi
echo "configuración de la estación y planos mensuales: bien"
