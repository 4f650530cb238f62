/*
 * Holds the fixed reference data for the command line. It covers the thirteen commands with their
 * usage lines, descriptions and handler functions, the program-wide options, the exit statuses,
 * the environment variables, the program's files, and the order used to pick the database. Each
 * accessor builds its vector once, as a function-local static, and hands out a const reference, so
 * every caller reads the same table and nothing in it changes after first use. ayuda_programa.h
 * describes the --help text, the manual page and the bash completion as made from this one table,
 * so an edit to any usage line or description here shows up in all three.
 */
#include "app/comandos_programa.h"

#include "examen/comando_preguntas.h"
#include "examen/ventana_examen_sala.h"
#include "importacion/comando_importar.h"
#include "listados/comandos_listados.h"
#include "registro/comando_bitacora.h"
#include "registro/comando_imprimir.h"
#include "planos/comando_planos.h"
#include "shell/comando.h"
#include "shell/comando_respaldo.h"
#include "cuentas/comando_servidor.h"
#include "cuentas/comandos_usuario.h"

// Each entry is, in order: the command word; its usage lines, each paired with a description; a
// flag that is true only for imprimir and resumen; and the function that runs the command. Some
// entries carry further functions: PideDocumentoPdf on estadistica, listado, vencimientos and
// examen, and PideSalaExamen on examen alone. usuario has five usage lines, preguntas three,
// examen two and every other command one. servidor is the only entry whose --db is required rather
// than bracketed, and its value has a fixed postgresql form.
const std::vector<ComandoLinea>& ComandosPrograma()
{
    // Usage lines follow one shape: the command word (and subcommand, if any) comes first,
    // brackets mark optional parts, capitals are placeholders, and '|' separates accepted values.
    // As ayuda_programa.h describes PiezasDeSinopsis, "imprimir --folio FOLIO [--pdf ARCHIVO]"
    // gives the pieces "imprimir", "--folio", "FOLIO" and "[--pdf ARCHIVO]", and
    // OpcionesDeSinopsis gives "--folio" and "--pdf". A new option has to appear in its usage line
    // to be picked up that way. The escaped quotes around NOMBRE are literal quote marks in the
    // usage text.
    static const std::vector<ComandoLinea> comandos = {
        {QStringLiteral("usuario"),
         {{QStringLiteral("usuario agregar USUARIO --nombre \"NOMBRE\" --accesos LISTA [--db CONEXION]"),
           QStringLiteral("Agrega un usuario (en un servidor, su cuenta del servidor). Pide la clave, "
                          "de 6 a 64 caracteres, dos veces en la terminal, o la lee una vez de la "
                          "entrada estándar. LISTA son los accesos del 1 al 18 separados por comas "
                          "(por ejemplo 1,2,5), o 'todos': 1 registrar, 2 modificar, 3 eliminar, 4 "
                          "anular, 5 imprimir y buscar, 6 totales y estadísticas, 7 banco de "
                          "preguntas y reglas del examen, 8 examinar. Es el único comando que crea la base "
                          "SQLite si no existe.")},
          {QStringLiteral("usuario accesos USUARIO --accesos LISTA [--db CONEXION]"),
           QStringLiteral("Cambia los accesos de un usuario.")},
          {QStringLiteral("usuario clave USUARIO [--db CONEXION]"),
           QStringLiteral("Cambia la clave de un usuario; la pide como 'agregar'.")},
          {QStringLiteral("usuario quitar USUARIO [--db CONEXION]"),
           QStringLiteral("Quita un usuario (en un servidor, también su cuenta).")},
          {QStringLiteral("usuario listar [--db CONEXION]"),
           QStringLiteral("Muestra los usuarios y sus accesos. Cada cambio de los usuarios queda "
                          "en la bitácora.")}},
         false, ComandoUsuario},
        {QStringLiteral("servidor"),
         {{QStringLiteral("servidor preparar --db postgresql://DUEÑO@servidor/base"),
           QStringLiteral("Lo hace una vez el personal de informática con el dueño de la base: deja "
                          "al día tablas, permisos y bitácora del servidor, y convierte cada usuario "
                          "de TUsuarios en una cuenta del servidor con la clave que tenía.")}},
         false, ComandoServidor},
        {QStringLiteral("imprimir"),
         {{QStringLiteral("imprimir --folio FOLIO [--usuario USUARIO] [--pdf ARCHIVO] [--db CONEXION]"),
           QStringLiteral("Imprime de nuevo la solicitud registrada con ese folio, como el botón "
                          "Imprimir: en el archivo PDF indicado o, sin --pdf, en la impresora "
                          "predeterminada. USUARIO es el usuario que figura en la hoja.")}},
         true, ComandoImprimir},
        {QStringLiteral("bitacora"),
         {{QStringLiteral("bitacora [--desde DD-MM-AAAA] [--hasta DD-MM-AAAA] [--folio FOLIO] "
                          "[--formato csv|xlsx] [--salida ARCHIVO] [--db CONEXION]"),
           QStringLiteral("Muestra la bitácora: quién registró, modificó, anuló o eliminó cada "
                          "solicitud, cambió la firma o los usuarios, o ingresó, cuándo, en qué "
                          "estación y qué columnas cambiaron. Con --formato csv, una línea por "
                          "anotación; xlsx: una planilla con una fila por anotación. Sin --salida "
                          "escribe en la salida estándar.")}},
         false, ComandoBitacora},
        {QStringLiteral("planos"),
         {{QStringLiteral("planos --tipo licencias|denegaciones --desde DD-MM-AAAA --hasta DD-MM-AAAA "
                          "[--planos DIR] [--db CONEXION]"),
           QStringLiteral("Genera los archivos planos del rango de fechas de solicitud (ambas "
                          "incluidas): 'licencias' escribe LPVN000 y RPVN000, 'denegaciones' escribe "
                          "DPVN000, en la carpeta actual, y los copia en DIR (sin --planos: la "
                          "carpeta elegida en este equipo, si no la del archivo de configuración, si "
                          "no ~/planos). Termina con 0 cuando todos quedaron escritos y copiados; 3 "
                          "cuando quedaron, pero el rango no tenía solicitudes para ninguno; 1 "
                          "cuando alguno no se pudo escribir o copiar; 2 cuando la línea está mal "
                          "(también una fecha --desde posterior a --hasta).")}},
         false, ComandoPlanos},
        {QStringLiteral("estadistica"),
         {{QStringLiteral("estadistica --tipo otorgadas|denegadas --mes MES --anio AAAA "
                          "[--formato csv|xlsx|pdf] [--salida ARCHIVO] [--db CONEXION]"),
           QStringLiteral("La estadística mensual de licencias otorgadas o denegadas, como la hoja "
                          "que muestra \"Aceptar\". MES es 1 a 12 o el nombre del mes. csv: una "
                          "línea por casilla de la hoja (nombre,valor); xlsx: lo mismo en una "
                          "planilla, los valores como números; pdf: la hoja impresa en una "
                          "página oficio. Sin --salida escribe en la salida estándar.")}},
         false, ComandoEstadistica, PideDocumentoPdf},
        {QStringLiteral("listado"),
         {{QStringLiteral("listado --tipo Folios|LicOtorgadas|LicDenegadas|LicAnuladasElim|LicNoDonantes "
                          "--desde DD-MM-AAAA --hasta DD-MM-AAAA [--orden folio|rut] "
                          "[--formato csv|xlsx|pdf] [--salida ARCHIVO] [--db CONEXION]"),
           QStringLiteral("El listado de folios de un rango de fechas (ambas incluidas). csv: los "
                          "nombres de las columnas y una línea por solicitud; xlsx: lo mismo en "
                          "una planilla, las fechas como fechas; pdf: el informe impreso en "
                          "páginas carta. Sin --salida escribe en la salida estándar.")}},
         false, ComandoListado, PideDocumentoPdf},
        {QStringLiteral("vencimientos"),
         {{QStringLiteral("vencimientos --desde DD-MM-AAAA --hasta DD-MM-AAAA "
                          "[--formato csv|xlsx|pdf] [--salida ARCHIVO] [--db CONEXION]"),
           QStringLiteral("Las licencias por vencer: quienes tienen su próximo control en el rango "
                          "(ambas fechas incluidas), según la última solicitud otorgada de cada RUT "
                          "(quien renovó después no aparece), en el orden de esa fecha, con su "
                          "RUT, nombres, domicilio, comuna, clases y folio. Formatos como en "
                          "listado. Sin --salida escribe en la salida estándar.")}},
         false, ComandoVencimientos, PideDocumentoPdf},
        {QStringLiteral("resumen"),
         {{QStringLiteral("resumen --anio AAAA|--desde MM-AAAA --hasta MM-AAAA "
                          "[--formato csv|xlsx|pdf|png] [--salida ARCHIVO] [--db CONEXION]"),
           QStringLiteral("El año de un vistazo: por mes, las solicitudes otorgadas, reprobadas, "
                          "anuladas y eliminadas, las denegaciones, y las otorgadas por clase (como "
                          "la fila T O T A L de la estadística mensual) y por sexo. csv y xlsx: una "
                          "fila por mes; pdf: el gráfico y la tabla en una página carta; png: el "
                          "gráfico. Sin --salida escribe en la salida estándar.")}},
         true, ComandoResumen},
        {QStringLiteral("respaldo"),
         {{QStringLiteral("respaldo [--destino ARCHIVO] [--db CONEXION]"),
           QStringLiteral("Copia ahora la base SQLite, también mientras otras estaciones la usan, "
                          "en ARCHIVO o, sin --destino, en la carpeta de respaldos de este usuario. "
                          "Además el programa la copia solo al abrirse por primera vez cada día y "
                          "guarda las 7 copias diarias más recientes. Para PostgreSQL indica cómo "
                          "usar pg_dump.")}},
         false, ComandoRespaldo},
        {QStringLiteral("importar"),
         {{QStringLiteral("importar --origen ORIGEN [--simular] [--rechazos ARCHIVO.csv] "
                          "[--codificacion utf-8|windows-1252] [--db CONEXION]"),
           QStringLiteral("Trae a la base de --db (un archivo SQLite nuevo se crea) las solicitudes, "
                          "usuarios, médicos y firma de otra base: ORIGEN es sqlite:RUTA, "
                          "postgresql://servidor/base, odbc:DSN o una carpeta con los archivos CSV "
                          "de cada tabla (TLicencias.csv, TUsuarios.csv, TJefe.csv, TMedicos.csv), "
                          "en UTF-8 o en la codificación indicada. El origen solo se lee. Cada "
                          "solicitud conserva su Posicion si está libre; un folio que ya está con "
                          "los mismos datos se cuenta como ya importado, con otros datos se "
                          "rechaza. Todo en una transacción: con --simular revisa todo y no "
                          "escribe nada. Muestra un resumen por tabla; --rechazos escribe cada fila "
                          "rechazada con su motivo. Termina con 3 si hubo filas rechazadas.")}},
         false, ComandoImportar},
        {QStringLiteral("preguntas"),
         {{QStringLiteral("preguntas importar --origen CARPETA_O_CSV [--simular] [--rechazos ARCHIVO.csv] "
                          "[--db CONEXION]"),
           QStringLiteral("Trae el banco de preguntas del examen teórico de un archivo CSV en UTF-8, o de "
                          "los archivos CSV de una carpeta, cuyo encabezado nombra las columnas codigo, "
                          "pregunta, alternativa_a, alternativa_b, alternativa_c, alternativa_d, correcta, "
                          "clases, doble e imagen (separadas por comas). alternativa_d puede ir vacía; correcta es a, b, c o d; clases son los "
                          "códigos de las clases separados por guion (B-C, A1-A2) o 'todas'; doble es si "
                          "o no; imagen, un archivo PNG o JPEG de la misma carpeta. Una pregunta que el "
                          "banco ya tiene igual no se toca; una que cambió queda como versión nueva y la "
                          "anterior se conserva para los exámenes que la usaron. Todo en una transacción: "
                          "con --simular revisa todo y no escribe nada. Cada fila rechazada se muestra con "
                          "su línea y su motivo; --rechazos las escribe además en un CSV. Termina con 3 si "
                          "hubo filas rechazadas.")},
          {QStringLiteral("preguntas listar [--clase CLASE] [--buscar TEXTO] [--retiradas] [--db CONEXION]"),
           QStringLiteral("Muestra la versión vigente de cada pregunta del banco: las de una clase, las que "
                          "contienen un texto en el código, la pregunta o sus alternativas, y con "
                          "--retiradas también las retiradas.")},
          {QStringLiteral("preguntas retirar CODIGO [--db CONEXION]"),
           QStringLiteral("Retira una pregunta del banco: no se sortea más; los exámenes que la usaron la "
                          "conservan. En un servidor, importar y retirar piden el acceso 7.")}},
         false, ComandoPreguntas},
        {QStringLiteral("examen"),
         {{QStringLiteral("examen [--db CONEXION]"),
           QStringLiteral("Abre la sala de examen teórico en la pantalla completa de esta estación, sin "
                          "menú: el examinador ingresa con su usuario y su clave (acceso 8), escribe el RUT "
                          "del postulante y elige la solicitud (la de hoy queda elegida); el postulante "
                          "responde una pregunta a la vez con el mouse o con las teclas a a d o 1 a 4 y "
                          "las flechas, y ve su resultado; el examinador, con su clave, ve las respuestas "
                          "erradas e imprime la hoja de resultado. Mientras el examen está abierto la "
                          "ventana no se cierra: solo lo terminan el postulante, el tiempo o el examinador "
                          "con su clave.")},
          {QStringLiteral("examen informe --desde DD-MM-AAAA --hasta DD-MM-AAAA [--formato csv|xlsx|pdf] "
                          "[--salida ARCHIVO] [--db CONEXION]"),
           QStringLiteral("Las cifras del examen teórico para el jefe, de los exámenes terminados entre "
                          "ambas fechas (incluidas): cuántos se rindieron y aprobaron, en total, por "
                          "grupo de clases y por examinador, con el promedio de puntos, y por pregunta "
                          "cuántas veces salió y cuántas se respondió bien. csv: cada tabla bajo su "
                          "título; xlsx: las tablas en una hoja; pdf: páginas carta. Sin --salida "
                          "escribe en la salida estándar.")}},
         false, ComandoExamen, PideDocumentoPdf, PideSalaExamen},
    };
    // The vector is const and lives until the program exits, so references and iterators taken
    // from it stay valid for the whole run and no caller pays for a copy.
    return comandos;
}

// Lists options of the program itself, which the --db text says hold for every command too. Each
// entry is the spelling, the value placeholder and the description. An empty QString() placeholder
// marks a flag that takes no value, which here is every entry but --db. The help entry keeps two
// spellings in one string, so anything reading the name gets "-h, --help" exactly as written.
const std::vector<OpcionPrograma>& OpcionesPrograma()
{
    static const std::vector<OpcionPrograma> opciones = {
        {QStringLiteral("--db"), QStringLiteral("CONEXION"),
         QStringLiteral("Base de datos: sqlite:RUTA, odbc:DSN (sin DSN: Licencias) o "
                        "postgresql://servidor/base (nunca con la clave: el programa la pide al "
                        "ingresar y los comandos la toman de ~/.pgpass). Vale para el programa y "
                        "para cada comando.")},
        {QStringLiteral("--demo"), QString(),
         QStringLiteral("Base de demostración (se crea y llena la primera vez) con el usuario "
                        "'demo', clave 'demo01'. Con --db llena esa base si no tiene usuarios.")},
        {QStringLiteral("--version"), QString(), QStringLiteral("Muestra la versión del programa.")},
        {QStringLiteral("-h, --help"), QString(), QStringLiteral("Muestra esta ayuda.")},
    };
    return opciones;
}

// Pairs each Salida value with the text shown for it. The planos description writes its codes 0,
// 1, 2 and 3 as prose, and importar and preguntas importar say "Termina con 3" the same way. None
// of these are taken from Salida, so renumbering Salida, or making another command return
// SinDatos, means editing those descriptions by hand as well.
const std::vector<EstadoSalida>& EstadosSalida()
{
    // The SinDatos text names each command whose description promises exit 3: planos, importar and
    // preguntas importar. A command that starts returning SinDatos belongs in this sentence too,
    // or the listed meanings stop matching what the program does.
    static const std::vector<EstadoSalida> estados = {
        {Salida::Exito, QStringLiteral("El trabajo quedó hecho y completo.")},
        {Salida::Fallo, QStringLiteral("El trabajo falló (la base de datos, un archivo, la "
                                       "impresora); el motivo queda en la salida de errores.")},
        {Salida::Uso, QStringLiteral("La línea de comandos está mal, o el archivo de configuración "
                                     "no se puede leer o tiene una clave o un valor que no se "
                                     "acepta: no se hizo nada.")},
        {Salida::SinDatos, QStringLiteral("planos: los archivos quedaron escritos, pero el rango "
                                          "no tenía solicitudes para ninguno. importar: lo demás "
                                          "quedó importado, pero hubo filas rechazadas (también "
                                          "preguntas importar).")},
    };
    return estados;
}

// Gives the environment variables as name and text pairs of Referencia, the same type
// ArchivosPrograma uses. LICENCIAS_DB's text points at --db ("como la toma --db"), so it relies on
// the --db entry in OpcionesPrograma for its accepted forms. The precedence between the two is
// spelled out only in OrdenDeLaBase.
const std::vector<Referencia>& VariablesEntorno()
{
    static const std::vector<Referencia> variables = {
        {QStringLiteral("LICENCIAS_DB"),
         QStringLiteral("La base de datos cuando no se indica --db, como la toma --db.")},
        {QStringLiteral("LICENCIAS_CONF"),
         QStringLiteral("Otro archivo de configuración en lugar de /etc/licencias/licencias.conf; "
                        "el archivo que nombra debe existir.")},
        {QStringLiteral("PGPASSFILE"),
         QStringLiteral("El archivo de claves de PostgreSQL de los comandos, en lugar de ~/.pgpass.")},
        {QStringLiteral("LICENCIAS_AVISOS_QT"),
         QStringLiteral("Con el valor 1, los comandos muestran los avisos de Qt (en inglés), para el "
                        "personal de informática que estudia una falla.")},
    };
    return variables;
}

// Gives the files the program documents. The entries starting with ~ are per-user paths written
// with the tilde as plain text, which nothing here expands. The two licencias.conf entries
// describe a layering in which the user's choices for the planos folder and printer calibration
// win over the /etc file.
const std::vector<Referencia>& ArchivosPrograma()
{
    // The /etc/licencias/licencias.conf path also appears literally in the LICENCIAS_CONF text and
    // in OrdenDeLaBase, so renaming it means changing all three strings. Likewise the count of 7
    // daily copies here matches the respaldo command's description and the respaldos entry below.
    // The accepted offset range of -20 to 20 millimetres is stated only in this text.
    static const std::vector<Referencia> archivos = {
        {QStringLiteral("/etc/licencias/licencias.conf"),
         QStringLiteral("La configuración de la estación: la base de datos compartida (conexion), "
                        "la carpeta de los archivos planos (carpeta_planos) y los desplazamientos "
                        "de impresión en milímetros (desplazamiento_horizontal, "
                        "desplazamiento_vertical), de -20 a 20. Líneas \"clave = valor\"; las que "
                        "empiezan con # son comentarios. Una clave desconocida o un valor que no se "
                        "acepta se informa al iniciar, con el archivo y la línea.")},
        {QStringLiteral("~/.config/licencias/licencias.conf"),
         QStringLiteral("Lo que cada usuario eligió en su estación: la carpeta de los archivos "
                        "planos y la calibración de la impresora, que prevalecen sobre los valores "
                        "de /etc/licencias/licencias.conf.")},
        {QStringLiteral("~/.local/share/licencias/licencias.sqlite"),
         QStringLiteral("La base incorporada del usuario; demo.sqlite es la de demostración.")},
        {QStringLiteral("~/.local/share/licencias/respaldos/"),
         QStringLiteral("Las copias diarias de la base SQLite, las 7 más recientes.")},
        {QStringLiteral("/usr/share/doc/licencias/manual/manual.html"),
         QStringLiteral("El manual del usuario (también manual.pdf); F1 en el programa lo abre.")},
    };
    return archivos;
}

// Returns fixed prose with the precedence used to pick the database: --db first, then
// LICENCIAS_DB, then the conexion key of /etc/licencias/licencias.conf (skipped with --demo), and
// last the built-in SQLite file. The function only returns text and checks nothing. A change in
// how the database is chosen therefore has to be copied by hand into this string and into the
// LICENCIAS_DB and licencias.conf entries above.
QString OrdenDeLaBase()
{
    // Traced through the text: with neither --db nor LICENCIAS_DB set, and a licencias.conf that
    // has no conexion key, the database is ~/.local/share/licencias/licencias.sqlite. With --demo,
    // the conexion key is not consulted at all.
    return QStringLiteral(
        "La base de datos de cada ejecución es, en este orden: la de --db; si no se indica, la de la "
        "variable de entorno LICENCIAS_DB; si no existe, la clave conexion del archivo "
        "/etc/licencias/licencias.conf (no con --demo, que usa su propio archivo); y si no la tiene, "
        "la base incorporada ~/.local/share/licencias/licencias.sqlite.");
}
