// Times, on one database, every clerk action and every monthly run twice:
// the literal way, running the statements the system was first written with
// (kept here, word for word but for the functions the two engines spell
// differently: Mid is substr, & is ||, len is length, "Delete *" is
// "Delete") on a copy of the database without the indexes the program adds,
// and the program's way. For each it prints the median and the spread of several
// runs, how many times faster the program is and the peak memory, against
// the targets of the register.
//   rendimiento --db CONEXION --literal CONEXION [--mes MM-AAAA] [--veces N]
//               [--veces-literal N] [--solo TEXTO]

#include "acciones_red.h"
#include "mensajes_mudos.h"
#include "rendimiento_examen.h"

#include "app/acciones_menu.h"
#include "app/esquema_sistema.h"
#include "demo/generador_solicitudes.h"
#include "examen/servicio_examen.h"
#include "plataforma/reloj.h"
#include "listados/estadistica.h"
#include "listados/form_crfolios.h"
#include "listados/informe_folios.h"
#include "listados/resumen_anual.h"
#include "listados/vista_informe.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/grilla.h"
#include "dominio/columnas_licencia.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/repositorio_solicitudes.h"
#include "registro/form_licencia.h"
#include "planos/archivo_plano.h"
#include "planos/generacion_planos.h"
#include "planos/registros_planos.h"
#include "shell/aplicacion.h"
#include "dominio/clave_fecha.h"
#include "datos/fila.h"
#include "datos/recordset.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <functional>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <optional>
#include <vector>

namespace {

// Peak resident memory since the last reset, in MB (Linux).
qint64 picoMemoriaMb()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& linea : estado.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:")) {
            return linea.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
        }
    }
    return -1;
}

// Memory freed by the run before goes back to the system first, or the peak
// would start from it.
void reiniciaPicoMemoria()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

// The peak memory of the last command run as a process of its own, in MB,
// and its time from start to exit, in ms: what is then done with its output
// (counting its lines) is not the command's time.
qint64 picoProcesoMb = -1;
double duracionProcesoMs = -1;

struct Medida {
    double mediana = 0;
    double minimo = 0;
    double maximo = 0;
    qint64 picoMb = 0;
    qint64 filas = -1;  // what the last run found, when it says
};

// A way of doing an operation; gives the rows it found, or -1.
using Manera = std::function<qint64()>;

// Runs `manera` `veces` times, each after `antes` (not timed); a run's time
// stops once the events it posted (the grid's first rows) are processed. The
// peak memory is this process's or, for a command run as a process of its
// own, that process's.
Medida mide(int veces, const Manera& manera, const std::function<void()>& antes)
{
    Medida m;
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) {
        if (antes) {
            antes();
        }
        QCoreApplication::processEvents();
        reiniciaPicoMemoria();
        picoProcesoMb = -1;
        duracionProcesoMs = -1;
        QElapsedTimer reloj;
        reloj.start();
        m.filas = manera();
        QCoreApplication::processEvents();
        tiempos.push_back(duracionProcesoMs >= 0 ? duracionProcesoMs : double(reloj.nsecsElapsed()) / 1e6);
        m.picoMb = std::max(m.picoMb, picoProcesoMb >= 0 ? picoProcesoMb : picoMemoriaMb());
    }
    std::sort(tiempos.begin(), tiempos.end());
    m.mediana = tiempos.size() % 2 ? tiempos[tiempos.size() / 2]
                                   : (tiempos[tiempos.size() / 2 - 1] + tiempos[tiempos.size() / 2]) / 2;
    m.minimo = tiempos.front();
    m.maximo = tiempos.back();
    return m;
}

// What the register promises of an operation: a time, and for the monthly
// runs a factor over the literal way; besides, for every operation, less
// than 200 MB.
struct Objetivo {
    double ms;      // 0: none
    double factor;  // 0: none
};

struct Operacion {
    QString nombre;
    Manera literal;
    Manera programa;
    Objetivo objetivo;
    // Before each run, not timed, on the database of the way that runs;
    // `antesPrograma`, when given, before the program's runs instead.
    std::function<void(Conexion&)> antes = {};
    // After the runs: whether both ways gave the same result, when more
    // than the rows can tell.
    std::function<bool()> coinciden = {};
    std::function<void(Conexion&)> antesPrograma = {};
    // The literal way measured already for the operation of this name.
    QString literalDe = {};
};

QString tiempo(double ms)
{
    return ms >= 10000 ? QString::number(ms / 1000, 'f', 1) + QStringLiteral(" s")
                       : QString::number(ms, 'f', ms < 10 ? 2 : (ms < 100 ? 1 : 0));
}

QString columnaMedida(const Medida& m)
{
    return QStringLiteral("%1 (%2–%3)").arg(tiempo(m.mediana), tiempo(m.minimo), tiempo(m.maximo));
}

// --- The literal statements --------------------------------------------------

// The indexes the program adds for a large register (the date key, the rows
// whose FechaActual1 is pending, the name and surname searches). The literal
// way runs on a copy of the register as it was kept before them, so that
// they neither speed up its selections nor slow down its writes, and its
// writes do not weigh on the program's database.
const char* const IndicesDelPrograma[] = {
    "TLicencias_ClaveFechaActual",
    "TLicencias_FechaSolicitud",
    "TLicencias_PlanosMes",
    "TLicencias_EstadisticaMes",
    "TLicencias_ListadoFolios",
    "TLicencias_FechaActual1Pendiente",
    "TLicencias_BuscaNombres",
    "TLicencias_BuscaApPaterno",
};

void quitaIndicesDelPrograma(Conexion& c)
{
    for (const char* indice : IndicesDelPrograma) {
        c.ejecuta(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(indice)));
    }
}

// What autovacuum does on a server in use between a month's presses: the
// row versions a rewrite of many rows left behind are cleared, so that
// they do not weigh on the next run. SQLite rewrites in place.
void limpiaVersiones(Conexion& c)
{
    if (c.dialecto() == Conexion::Dialecto::PostgreSQL) {
        c.ejecuta(QStringLiteral("VACUUM ANALYZE TLicencias"));
    }
}

const QString Pagina = QStringLiteral("SELECT * FROM TLicencias  WHERE Posicion  BETWEEN %1 AND %2");
const QString PorFolio = QStringLiteral("SELECT * FROM TLicencias WHERE  FolioActual = '%1'");
const QString PorRut = QStringLiteral("SELECT * FROM TLicencias  WHERE NumeroLicencia = '%1'");
const QString PorNombres = QStringLiteral("SELECT * FROM TLicencias  WHERE TRIM(Nombres) Like '%1%'");
const QString PorApellido = QStringLiteral("SELECT * FROM TLicencias  WHERE TRIM(ApPaterno) Like '%1%'");

const QString ClaveLiteral =
    QStringLiteral("(substr(FechaActual, 7, 4) || substr(FechaActual, 4, 2) || substr(FechaActual, 1, 2))");

QString borradoRango(const QString& desde, const QString& hasta)
{
    return QStringLiteral("Delete From AuxTLicencias where (%1 < '%2' Or %1 > '%3')")
        .arg(ClaveLiteral, desde, hasta);
}

struct EtapasLiteral {
    TipoPlano tipo;
    const char* insercion;
    std::vector<const char*> borrados;  // after the range
    const char* encabezado;
    LineasDeFila lineas;
};

const EtapasLiteral Planos[] = {
    {TipoPlano::Licencias,
     "Insert Into AuxTLicencias Select * From TLicencias",
     {"Delete From AuxTLicencias where length(trim(RestriccionActual)) > 0",
      "Delete From AuxTLicencias where Estado <> 'Ok'"},
     "Pelvarin", LineasLicencia},
    {TipoPlano::Restricciones,
     "Insert Into AuxTLicencias Select * From TLicencias",
     {"Delete From AuxTLicencias where length(trim(RestriccionActual)) < 1",
      "Delete From AuxTLicencias where Estado <> 'Ok'"},
     "Pelvarin", LineasRestriccion},
    {TipoPlano::Denegaciones,
     "Insert Into AuxTLicencias Select * From TLicencias WHERE Denegada='si'",
     {},
     "Pelvarin", LineasDenegacion},
};

// One registry file the literal way: the staging statements, the rows of
// AuxTLicencias as a client-side snapshot, the file and its copy.
qint64 planoLiteral(Conexion& c, const EtapasLiteral& e, const RangoSolicitud& rango,
                    const CarpetasPlanos& carpetas)
{
    c.ejecuta(QStringLiteral("Delete From AuxTLicencias"));
    c.ejecuta(QString::fromLatin1(e.insercion));
    c.ejecuta(borradoRango(ClaveFecha(rango.desde), ClaveFecha(rango.hasta)));
    for (const char* borrado : e.borrados) {
        c.ejecuta(QString::fromLatin1(borrado));
    }
    Recordset rs = c.consulta(QStringLiteral("Select * From AuxTLicencias"));
    const QString ruta = QDir(carpetas.trabajo).filePath(NombrePlano(e.tipo) + QStringLiteral(".literal"));
    const QByteArray encabezado =
        QByteArray(e.encabezado).leftJustified(e.tipo == TipoPlano::Denegaciones ? 50 : 8);
    const ResultadoPlano r = EscribePlano(ruta, encabezado, e.lineas, [&](const auto& porFila) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            porFila(rs.fila());
        }
    });
    QString motivo;
    CopiaPlano(ruta, carpetas.salida, &motivo);
    return r.filas;
}

const QString Normalizacion = QStringLiteral(
    "Update TLicencias Set FechaActual1 = substr(FechaActual,1,2) || '/' || substr(FechaActual,4,2) "
    "|| '/' || substr(FechaActual,7,4)");

// Blanks only, as the counting functions trim.
QString sinBlancos(QString texto)
{
    while (texto.startsWith(QLatin1Char(' '))) {
        texto.remove(0, 1);
    }
    while (texto.endsWith(QLatin1Char(' '))) {
        texto.chop(1);
    }
    return texto;
}

// An application of the recordset as the counting functions read it: each
// class column trimmed is "Si", each request column "Si" and each exam
// column "No" as stored, and the trimmed Sexo.
SolicitudContada leeLiteral(const Fila& fila)
{
    SolicitudContada s;
    for (int k = 0; k < NumeroClases; ++k) {
        s.clase[size_t(k)] = sinBlancos(fila.texto(CodigosClase[size_t(k)].columna)) == "Si";
    }
    for (int r = 0; r < NumeroPeticiones; ++r) {
        const CodigoPeticion& p = CodigosPeticion[size_t(r)];
        s.peticion[size_t(r)] = fila.texto(p.columnaPeticion) == "Si";
        s.examenReprobado[size_t(r)] = p.columnaExamen && fila.texto(p.columnaExamen) == "No";
    }
    for (int i = 0; i < NumeroSexos; ++i) {
        if (sinBlancos(fila.texto("Sexo")) == QLatin1String(CodigosSexo[size_t(i)].sexo)) {
            s.sexo = i;
        }
    }
    return s;
}

// The month's statistics the literal way: every row normalised, the month's
// rows as a client-side snapshot, counted by the sheet's counters.
// What every counting box of a sheet shows, in the sheet's order.
using ValoresHoja = std::vector<int>;

ValoresHoja valoresHoja(const ConteoMes& conteo, TipoEstadistica tipo)
{
    ValoresHoja valores;
    for (const CasillaHoja& c : CasillasHoja()) {
        valores.push_back(ValorCasilla(conteo, tipo, c));
    }
    return valores;
}

qint64 estadisticaLiteral(Conexion& c, TipoEstadistica tipo, const QDate& mes, ValoresHoja& hoja)
{
    c.ejecuta(Normalizacion);
    const char* estado = tipo == TipoEstadistica::Otorgadas ? "Ok" : "Reprobado";
    Recordset rs = c.consulta(QStringLiteral("SELECT * FROM TLicencias WHERE trim(Estado)  = '%1' "
                                             "AND substr(FechaActual1,4,7) = '%2'")
                                  .arg(QLatin1String(estado), mes.toString(QStringLiteral("MM/yyyy"))));
    ConteoMes conteo;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        conteo.cuenta(leeLiteral(rs.fila()), tipo);
    }
    hoja = valoresHoja(conteo, tipo);
    return conteo.solicitudes;
}

const struct {
    const char* modo;
    const char* cabeza;
    const char* cabezaRut;  // nullptr: the same
} Listados[] = {
    {"Folios",
     "SELECT NumeroLicencia, Nombres, ApPaterno, ApMaterno, LicActual, FechaActual, FolioActual, "
     "Estado FROM TLicencias WHERE (%1 >= '",
     nullptr},
    {"LicOtorgadas",
     "SELECT NumeroLicencia, Nombres, ApPaterno, ApMaterno, LicActual, FechaActual, FolioActual, "
     "Estado FROM TLicencias WHERE trim(Estado)  = 'Ok' AND (%1 >= '",
     nullptr},
    {"LicDenegadas",
     "SELECT NumeroLicencia, Nombres, ApPaterno, ApMaterno, LicActual, FechaActual, FolioActual, "
     "Estado FROM TLicencias WHERE trim(Estado) = 'Reprobado' AND (%1 >= '",
     nullptr},
    {"LicAnuladasElim",
     "SELECT NumeroLicencia, Nombres, ApPaterno, ApMaterno, LicActual, FechaActual, FolioActual, "
     "Estado FROM TLicencias WHERE trim(Estado) = 'Anulado' AND (%1 >= '",
     nullptr},
    {"LicNoDonantes",
     "SELECT NumeroLicencia, Nombres, ApPaterno, ApMaterno, LicActual, FechaActual, FolioActual, "
     "Estado, CorrNoDonante FROM TLicencias WHERE trim(Estado)  = 'Ok' AND EsDonante = 'No' And (%1 >= '",
     "SELECT NumeroLicencia, Nombres, ApPaterno, ApMaterno, LicActual, FechaActual, FolioActual, "
     "Estado, CorrNoDonante FROM TLicencias WHERE trim(Estado)  = 'Ok' AND EsDonante = 'No' And  (%1 >= '"},
};

QString consultaListado(int kind, bool porRut, const RangoSolicitud& rango)
{
    const auto& l = Listados[kind];
    const QString cabeza = QLatin1String(porRut && l.cabezaRut ? l.cabezaRut : l.cabeza);
    return cabeza.arg(ClaveLiteral) + ClaveFecha(rango.desde) +
           QStringLiteral("' and %1 <= '").arg(ClaveLiteral) + ClaveFecha(rango.hasta) +
           (porRut ? QStringLiteral("')  Order By NumeroLicencia")
                   : QStringLiteral("')  Order By FolioActual"));
}

// A listing the literal way: the statement into a client-side snapshot
// handed whole to the report, which the viewer renders page after page
// before showing the first (a print preview, as the viewer did before it
// drew only the pages in sight).
qint64 listadoLiteral(Conexion& c, int kind, bool porRut, const RangoSolicitud& rango)
{
    Recordset rs = c.consulta(consultaListado(kind, porRut, rango));
    auto filas = std::make_shared<std::vector<QStringList>>();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList valores;
        for (int i = 0; i < rs.columnas().size(); ++i) {
            valores << rs.fila().texto(i);
        }
        filas->push_back(std::move(valores));
    }
    const TipoListado& tipo = *BuscaTipoListado(QLatin1String(Listados[kind].modo));
    InformeFolios informe;
    informe.titulo = QString::fromLatin1(tipo.titulo);
    // The names as the listing spells them; PostgreSQL hands them back in
    // lower case.
    informe.campos = ConsultaListado(tipo, PeticionFolios{}).columnas;
    informe.muestraSolo(informe.campos, tipo.noDonantes);
    informe.filas = FilasInforme(qint64(filas->size()), [filas](qint64 desde, qint64 cantidad) {
        return std::vector<QStringList>(filas->begin() + desde, filas->begin() + desde + cantidad);
    });
    if (!informe.filas.vacias()) {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setPageLayout(PaginaInforme());
        QPrintPreviewWidget vista(&impresora);
        QObject::connect(&vista, &QPrintPreviewWidget::paintRequested,
                         [&](QPrinter* p) { ImprimeInforme(*p, informe); });
        vista.resize(1100, 700);
        vista.show();
        vista.fitInView();
        vista.grab();
    }
    return informe.filas.cantidad();
}

// --- The commands, each a process of its own ---------------------------------

// Runs `programa` with `argumentos` in the folder `carpeta`, its standard
// output into the file `salida` and its messages dropped, from its start to
// its exit, as a scheduled monthly run starts it. Its peak memory goes to
// picoProcesoMb, its time to duracionProcesoMs. Gives its exit status, -1
// when it did not exit.
int correComando(const QString& programa, const QStringList& argumentos, const QString& carpeta,
                 const QString& salida)
{
    // Everything the child needs is made before it exists.
    std::vector<QByteArray> palabras{QFile::encodeName(programa)};
    for (const QString& a : argumentos) {
        palabras.push_back(a.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& p : palabras) {
        argv.push_back(p.data());
    }
    argv.push_back(nullptr);
    const QByteArray donde = QFile::encodeName(carpeta);
    const QByteArray archivo = QFile::encodeName(salida);
    QElapsedTimer reloj;
    reloj.start();
    const pid_t hijo = fork();
    if (hijo == 0) {
        const int fd = ::open(archivo.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nulo = ::open("/dev/null", O_WRONLY);
        if (fd < 0 || nulo < 0 || ::chdir(donde.constData()) != 0 || ::dup2(fd, STDOUT_FILENO) < 0 ||
            ::dup2(nulo, STDERR_FILENO) < 0) {
            _exit(126);
        }
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    int estado = 0;
    rusage uso{};
    if (hijo < 0 || ::wait4(hijo, &estado, 0, &uso) != hijo) {
        return -1;
    }
    duracionProcesoMs = double(reloj.nsecsElapsed()) / 1e6;
    picoProcesoMb = uso.ru_maxrss / 1024;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

QByteArrayList lineasDe(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArrayList lineas = archivo.readAll().split('\n');
    if (!lineas.isEmpty() && lineas.last().isEmpty()) {
        lineas.removeLast();
    }
    return lineas;
}

// The values of a sheet's CSV, box by box after the month and the year.
ValoresHoja valoresCsv(const QString& ruta)
{
    ValoresHoja valores;
    const QByteArrayList lineas = lineasDe(ruta);
    for (qsizetype i = 2; i < lineas.size(); ++i) {
        valores.push_back(lineas[i].mid(lineas[i].indexOf(',') + 1).toInt());
    }
    return valores;
}

// The applications of a registry file: one line each after the header, two
// in the licence and restriction files; none in a file of one blank line.
qint64 solicitudesPlano(const QString& ruta, int lineasPorSolicitud)
{
    const qsizetype lineas = lineasDe(ruta).size();
    return lineas > 1 ? (lineas - 1) / lineasPorSolicitud : 0;
}

bool mismosBytes(const QString& a, const QString& b)
{
    QFile uno(a);
    QFile otro(b);
    return uno.open(QIODevice::ReadOnly) && otro.open(QIODevice::ReadOnly) && uno.readAll() == otro.readAll();
}

// --- The program's way ---------------------------------------------------------

void buscaTexto(Form_Licencia& forma, bool apellido, const QString& texto)
{
    forma.control<QRadioButton>(apellido ? QStringLiteral("Opt_Apellido") : QStringLiteral("Opt_Nombre"))
        .setChecked(true);
    forma.texto(QStringLiteral("Text_NomApe")).setText(texto);
    forma.Cmd_BuscaTexto_Click();
}

qint64 filasDeLaGrilla(Form_Licencia& forma)
{
    return forma.MSHF_Licencias().model()->rowCount();
}

// A month's listing as the clerk gets it: the rows selected and the first
// page drawn in the viewer.
qint64 listadoPrograma(Aplicacion& app, const PeticionFolios& peticion)
{
    FormCRFolios visor(app, peticion);
    visor.Form_Load();
    visor.resize(1100, 700);
    visor.show();
    if (visor.conInforme()) {
        visor.vista().viewport()->grab();
    }
    visor.hide();
    return visor.CRFolios().filas.cantidad();
}

// An application to register: a generated one with a folio of its own, a
// surname no generated applicant bears, for the rare-surname search, and a
// date long before the register's, so that what each way registers in its
// own database leaves the month measured the same in both.
Solicitud solicitudNueva(GeneradorSolicitudes& generador, const QString& folio)
{
    Solicitud solicitud = generador.siguiente();
    solicitud.actual.folio = folio;
    solicitud.solicitante.apPaterno = QStringLiteral("ÑANCUPIL");
    solicitud.actual.fecha = QDate(1990, 1, 1);
    solicitud.estado.fechaActual1 = QString();  // as registered, before any press
    return solicitud;
}

// Its columns and values, for the literal way.
using ValoresLiterales = std::vector<std::pair<QString, QVariant>>;

ValoresLiterales valoresDe(const Solicitud& solicitud)
{
    const QVariantList fila = ValoresDeSolicitud(solicitud);
    ValoresLiterales valores;
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        const QString columna = QLatin1String(ColumnasLicencia[size_t(i)].nombre);
        if (columna != QLatin1String("Posicion")) {
            valores.emplace_back(columna, fila[i]);
        }
    }
    return valores;
}

// The record write the literal way: the folio query, the row inserted by
// the first update (its Posicion read back by folio) and changed by the
// second and the third, the window opened again.
void grabaLiteral(Conexion& c, const ValoresLiterales& valores, const QString& folio, bool nueva)
{
    const Recordset existente = c.consulta(PorFolio.arg(folio));
    const QStringList segunda{QStringLiteral("FechaTeorico"), QStringLiteral("CorrNoDonante")};
    const QStringList tercera{QStringLiteral("Denegada"), QStringLiteral("D01"), QStringLiteral("D02"),
                              QStringLiteral("D03"), QStringLiteral("D04"), QStringLiteral("D05"),
                              QStringLiteral("D06"), QStringLiteral("D07"), QStringLiteral("D08"),
                              QStringLiteral("D09"), QStringLiteral("d10"), QStringLiteral("Duracion")};
    QStringList primeras;
    QVariantList datosPrimera;
    const auto valorDe = [&](const QString& columna) {
        for (const auto& [nombre, valor] : valores) {
            if (nombre == columna) {
                return valor;
            }
        }
        return QVariant();
    };
    for (const auto& [columna, valor] : valores) {
        if (!segunda.contains(columna) && !tercera.contains(columna)) {
            primeras << columna;
            datosPrimera << valor;
        }
    }
    qint64 posicion = 0;
    if (nueva) {
        c.ejecuta(QStringLiteral("INSERT INTO TLicencias (%1) VALUES (%2)")
                      .arg(primeras.join(QStringLiteral(", ")),
                           QStringList(primeras.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                  datosPrimera);
        posicion = c.consulta(PorFolio.arg(folio)).valor(QStringLiteral("Posicion")).toLongLong();
    } else {
        posicion = existente.valor(QStringLiteral("Posicion")).toLongLong();
        QStringList asignaciones;
        for (const QString& columna : primeras) {
            asignaciones << columna + QStringLiteral(" = ?");
        }
        c.ejecuta(QStringLiteral("UPDATE TLicencias SET %1 WHERE Posicion = ?")
                      .arg(asignaciones.join(QStringLiteral(", "))),
                  datosPrimera << posicion);
    }
    for (const QStringList* parte : {&segunda, &tercera}) {
        QStringList asignaciones;
        QVariantList datos;
        for (const QString& columna : *parte) {
            asignaciones << columna + QStringLiteral(" = ?");
            datos << valorDe(columna);
        }
        c.ejecuta(QStringLiteral("UPDATE TLicencias SET %1 WHERE Posicion = ?")
                      .arg(asignaciones.join(QStringLiteral(", "))),
                  datos << posicion);
    }
    c.consulta(Pagina.arg(1).arg(100));
}

// The busiest month, when none is asked for.
QDate mesMasLleno(Conexion& c)
{
    Recordset rs = c.consulta(QStringLiteral("SELECT substr(%1,1,6) AS mes, count(*) AS n FROM TLicencias "
                                             "GROUP BY substr(%1,1,6) ORDER BY count(*) DESC, mes DESC LIMIT 1")
                                  .arg(ClaveFechaSql()));
    const QString mes = rs.texto(QStringLiteral("mes"));
    return QDate(mes.left(4).toInt(), mes.mid(4, 2).toInt(), 1);
}

qint64 cuenta(Conexion& c, const QString& sql, const QVariantList& valores = {})
{
    return c.consulta(sql, valores).valor(QStringLiteral("n")).toLongLong();
}

// The offscreen platform's remark on every window the viewers open says
// nothing about the figures.
void callaPlataforma(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (!texto.contains(QLatin1String("propagateSizeHints"))) {
        QTextStream(stderr) << qFormatLogMessage(tipo, {}, texto) << "\n";
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(callaPlataforma);
    QApplication aplicacion(argc, argv);
    QTextStream salida(stdout);
    QCommandLineParser parser;
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("CONEXION"));
    // A copy of the same database, for the literal way.
    const QCommandLineOption literal(QStringLiteral("literal"), QString(), QStringLiteral("CONEXION"));
    const QCommandLineOption mes(QStringLiteral("mes"), QString(), QStringLiteral("MM-AAAA"));
    const QCommandLineOption veces(QStringLiteral("veces"), QString(), QStringLiteral("N"),
                                   QStringLiteral("5"));
    const QCommandLineOption vecesLiteral(QStringLiteral("veces-literal"), QString(),
                                          QStringLiteral("N"), QStringLiteral("3"));
    // Only the operations whose name holds this text.
    const QCommandLineOption solo(QStringLiteral("solo"), QString(), QStringLiteral("TEXTO"));
    // The program whose commands are run as processes.
    const QCommandLineOption programa(
        QStringLiteral("programa"), QString(), QStringLiteral("RUTA"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../licencias")));
    // Instead of the table: the clerk actions and the commands' start through
    // a relay that puts these round trips (ms, comma-separated) between the
    // program and the server, as the clerk of --usuario, whose password is
    // in LICENCIAS_BENCH_CLAVE.
    const QCommandLineOption red(QStringLiteral("red"), QString(), QStringLiteral("MS,MS..."));
    const QCommandLineOption usuario(QStringLiteral("usuario"), QString(), QStringLiteral("USUARIO"));
    parser.addOptions({db, literal, mes, veces, vecesLiteral, solo, programa, red, usuario});
    parser.process(aplicacion);
    if (parser.isSet(red)) {
        QList<int> retardos;
        for (const QString& ms : parser.value(red).split(QLatin1Char(','))) {
            retardos << ms.toInt();
        }
        return MideRed(parser.value(db), retardos, parser.value(usuario),
                       qEnvironmentVariable("LICENCIAS_BENCH_CLAVE"), parser.value(programa), salida);
    }
    QString error;
    const auto origen = OrigenDatos::interpreta(parser.value(db), &error);
    const auto origenLiteral =
        origen ? OrigenDatos::interpreta(parser.value(literal), &error) : std::nullopt;
    if (!origenLiteral) {
        QTextStream(stderr) << "Uso: rendimiento --db CONEXION --literal CONEXION [--mes MM-AAAA] "
                               "[--veces N] [--veces-literal N] [--solo TEXTO] [--programa RUTA]\n"
                            << error << "\n";
        return 2;
    }
    const int vecesPrograma = std::max(1, parser.value(veces).toInt());
    const int vecesLiterales = std::max(1, parser.value(vecesLiteral).toInt());

    AbreBase(*origen);
    Servicios servicios = Servicios::reales();
    servicios.mensajes = std::make_unique<MensajesMudos>();
    Aplicacion app(std::move(servicios), *origen, QCoreApplication::applicationDirPath());
    InstalaAcciones(app);
    app.Accesos.fill(1);
    app.AbreConexion();
    Conexion& c = app.conexion();
    const std::shared_ptr<Conexion> copia = Conexion::abre(*origenLiteral);
    Conexion& l = *copia;
    quitaIndicesDelPrograma(l);

    const QDate primero = parser.isSet(mes)
                              ? QDate::fromString(QStringLiteral("01-") + parser.value(mes),
                                                  QStringLiteral("dd-MM-yyyy"))
                              : mesMasLleno(c);
    if (!primero.isValid()) {
        QTextStream(stderr) << "rendimiento: --mes debe ser MM-AAAA\n";
        return 2;
    }
    const RangoSolicitud rango{primero, primero.addMonths(1).addDays(-1)};
    const qint64 total = cuenta(c, QStringLiteral("SELECT count(*) AS n FROM TLicencias"));
    const qint64 delMes = cuenta(c,
                                 QStringLiteral("SELECT count(*) AS n FROM TLicencias WHERE %1 BETWEEN ? AND ?")
                                     .arg(ClaveFechaSql()),
                                 {ClaveFecha(rango.desde), ClaveFecha(rango.hasta)});
    const Recordset medio = c.consulta(
        QStringLiteral("SELECT NumeroLicencia, FolioActual FROM TLicencias WHERE Posicion >= ? "
                       "ORDER BY Posicion LIMIT 1"),
        {total / 2});
    const QString rut = medio.texto(QStringLiteral("NumeroLicencia"));
    const QString folio = medio.texto(QStringLiteral("FolioActual"));
    // Monthly runs: under a second on an ordinary month, two on the busiest
    // month an office can have.
    const double limiteMensual = delMes > 50000 ? 2000 : 1000;

    salida << "Base: " << origen->descripcion() << "\n"
           << "Solicitudes: " << total << "; mes medido " << primero.toString(QStringLiteral("MM-yyyy"))
           << " con " << delMes << " solicitudes\n"
           << "Corridas: " << vecesLiterales << " a la manera literal, " << vecesPrograma
           << " a la del programa (tras una de calentamiento); tiempos en ms: mediana (mínimo–máximo)\n\n";
    salida << QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                  .arg(QStringLiteral("operación"), -44)
                  .arg(QStringLiteral("literal"), 24)
                  .arg(QStringLiteral("MB"), 6)
                  .arg(QStringLiteral("programa"), 24)
                  .arg(QStringLiteral("MB"), 5)
                  .arg(QStringLiteral("veces"), 7)
                  .arg(QStringLiteral("filas lit./prog."), 18)
                  .arg(QStringLiteral("objetivo"));
    salida.flush();

    Form_Licencia* forma = &app.forma<Form_Licencia>();
    QTemporaryDir carpeta;
    const CarpetasPlanos carpetas{carpeta.path(), carpeta.filePath(QStringLiteral("planos"))};
    const Avisa mudo = [](const AvisoPlano&) {};
    GeneradorSolicitudes generador(quint32(QDateTime::currentSecsSinceEpoch()), QDate::currentDate(), 1);
    const QString serie = QStringLiteral("BN%1").arg(QDateTime::currentSecsSinceEpoch() % 1000000, 6, 10,
                                                     QLatin1Char('0'));
    int registradas = 0;
    QString ultimaRegistrada;
    QString ultimaLiteral;
    // The month as the literal way's registrations, or another program's
    // import, leave it: FechaActual1 empty.
    const auto mesSinNormalizar = [&](Conexion& base) {
        base.ejecuta(QStringLiteral("UPDATE TLicencias SET FechaActual1 = NULL WHERE %1 BETWEEN ? AND ?")
                         .arg(ClaveFechaSql()),
                     {ClaveFecha(rango.desde), ClaveFecha(rango.hasta)});
        limpiaVersiones(base);
    };

    // The literal statistics rewrite every row of the copy: they come last,
    // so that what they leave behind weighs on no other literal run.
    std::vector<Operacion> operaciones;
    const Objetivo clerk50{50, 0};
    const Objetivo clerk10{10, 0};
    const Objetivo busqueda{100, 0};
    const Objetivo mensual{limiteMensual, 20};
    // The monthly commands, each a whole process as a scheduled run starts
    // it: on the busiest month under a second (the listing of a month's
    // rows under half a second) and at least 20 times faster than the
    // literal way; under 150 ms on a month as most offices have.
    const bool mesGrande = delMes > 50000;
    const Objetivo comando{mesGrande ? 1000.0 : 150.0, mesGrande ? 20.0 : 0.0};
    const Objetivo comandoListado{mesGrande ? 500.0 : 150.0, comando.factor};
    const QString rutaPrograma = parser.value(programa);
    const QString enProceso = carpeta.filePath(QStringLiteral("proceso"));
    QDir().mkpath(enProceso);
    const QString documento = carpeta.filePath(QStringLiteral("documento"));
    const QString planosProceso = carpeta.filePath(QStringLiteral("planos-proceso"));
    const QString dbPrograma = parser.value(db);
    const auto corre = [&](const QStringList& argumentos) {
        return correComando(rutaPrograma, argumentos + QStringList{QStringLiteral("--db"), dbPrograma},
                            enProceso, documento);
    };
    const QString desdeTexto = rango.desde.toString(QStringLiteral("dd-MM-yyyy"));
    const QString hastaTexto = rango.hasta.toString(QStringLiteral("dd-MM-yyyy"));
    std::vector<Operacion> procesos;
    operaciones.push_back({QStringLiteral("abrir el formulario (1ª página)"),
                           [&] { return qint64(l.consulta(Pagina.arg(1).arg(100)).recordCount()); },
                           [&] {
                               app.descarga<Form_Licencia>();
                               QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                               forma = &app.forma<Form_Licencia>();
                               return filasDeLaGrilla(*forma);
                           },
                           clerk50});
    operaciones.push_back({QStringLiteral("página siguiente"),
                           [&] { return qint64(l.consulta(Pagina.arg(101).arg(200)).recordCount()); },
                           [&] {
                               forma->Cmd_Proximos_Click();
                               return filasDeLaGrilla(*forma);
                           },
                           clerk10, [&](Conexion&) { forma->Cmd_Anterior_Click(); }});
    operaciones.push_back({QStringLiteral("página anterior"),
                           [&] { return qint64(l.consulta(Pagina.arg(1).arg(100)).recordCount()); },
                           [&] {
                               forma->Cmd_Anterior_Click();
                               return filasDeLaGrilla(*forma);
                           },
                           clerk10, [&](Conexion&) { forma->Cmd_Proximos_Click(); }});
    operaciones.push_back({QStringLiteral("folio ") + folio,
                           [&] { return qint64(l.consulta(PorFolio.arg(folio)).recordCount()); },
                           [&] { return qint64(RepositorioSolicitudes(c).posicionDelFolio(folio) ? 1 : 0); }, clerk10});
    operaciones.push_back({QStringLiteral("búsqueda por RUT ") + rut,
                           [&] { return qint64(l.consulta(PorRut.arg(rut)).recordCount()); },
                           [&] {
                               forma->mascara(QStringLiteral("MEd_BuscaRut")).fijaTexto(rut);
                               forma->Cmd_BuscaRut_Click();
                               return filasDeLaGrilla(*forma);
                           },
                           clerk10});
    operaciones.push_back({QStringLiteral("registrar una solicitud"),
                           [&] {
                               ultimaLiteral = QStringLiteral("%1L%2").arg(serie).arg(++registradas);
                               grabaLiteral(l, valoresDe(solicitudNueva(generador, ultimaLiteral)), ultimaLiteral, true);
                               return qint64(1);
                           },
                           [&] {
                               ultimaRegistrada = QStringLiteral("%1P%2").arg(serie).arg(++registradas);
                               const ResultadoRegistro r =
                                   RegistroSolicitudes(c).registra(solicitudNueva(generador, ultimaRegistrada));
                               return qint64(r.desenlace == DesenlaceRegistro::Hecho ? 1 : 0);
                           },
                           clerk50});
    operaciones.push_back({QStringLiteral("modificar una solicitud"),
                           [&] {
                               grabaLiteral(l, valoresDe(solicitudNueva(generador, ultimaLiteral)), ultimaLiteral, false);
                               return qint64(1);
                           },
                           [&] {
                               const ResultadoRegistro r = RegistroSolicitudes(c).modifica(
                                   solicitudNueva(generador, ultimaRegistrada), std::nullopt);
                               return qint64(r.desenlace == DesenlaceRegistro::Hecho ? 1 : 0);
                           },
                           clerk50});
    const struct {
        bool apellido;
        const char* texto;
        const char* cuantas;
    } busquedas[] = {
        {false, "MA", "común"},      {false, "juan", "común"},   {false, "isidora xim", "rara"},
        {false, "QXZW", "ninguna"},  {true, "s", "común"},       {true, "ñancu", "rara"},
        {true, "QXZW", "ninguna"},
    };
    for (const auto& b : busquedas) {
        const QString texto = QString::fromUtf8(b.texto);
        operaciones.push_back(
            {QStringLiteral("%1 \"%2\" (%3)")
                 .arg(b.apellido ? QStringLiteral("apellido") : QStringLiteral("nombres"), texto,
                      QString::fromUtf8(b.cuantas)),
             [&, b, texto] {
                 return qint64(l.consulta((b.apellido ? PorApellido : PorNombres).arg(texto)).recordCount());
             },
             [&, b, texto] {
                 buscaTexto(*forma, b.apellido, texto);
                 return filasDeLaGrilla(*forma);
             },
             busqueda});
    }
    for (int kind = 0; kind < int(std::size(Listados)); ++kind) {
        for (const bool porRut : {false, true}) {
            const PeticionFolios peticion{QLatin1String(Listados[kind].modo), rango.desde, rango.hasta,
                                          porRut ? OrdenFolios::PorRut : OrdenFolios::PorFolio};
            operaciones.push_back(
                {QStringLiteral("listado %1 por %2")
                     .arg(QLatin1String(Listados[kind].modo),
                          porRut ? QStringLiteral("RUT") : QStringLiteral("folio")),
                 [&, kind, porRut] { return listadoLiteral(l, kind, porRut, rango); },
                 [&, peticion] { return listadoPrograma(app, peticion); }, mensual});
            const QStringList argumentos{QStringLiteral("listado"), QStringLiteral("--tipo"),
                                         QLatin1String(Listados[kind].modo), QStringLiteral("--desde"),
                                         desdeTexto, QStringLiteral("--hasta"), hastaTexto,
                                         QStringLiteral("--orden"),
                                         porRut ? QStringLiteral("rut") : QStringLiteral("folio"),
                                         QStringLiteral("--formato"), QStringLiteral("csv")};
            procesos.push_back({QStringLiteral("proceso: ") + argumentos.mid(0, 3).join(QLatin1Char(' ')) +
                                    (porRut ? QStringLiteral(" --orden rut") : QStringLiteral(" --orden folio")),
                                operaciones.back().literal,
                                [&, argumentos] {
                                    return corre(argumentos) == 0 ? qint64(lineasDe(documento).size()) - 1
                                                                  : qint64(-1);
                                },
                                comandoListado, {}, {}, {}, operaciones.back().nombre});
        }
    }

    operaciones.push_back({QStringLiteral("LPVN000 + RPVN000 del mes"),
                           [&] {
                               return planoLiteral(l, Planos[0], rango, carpetas) +
                                      planoLiteral(l, Planos[1], rango, carpetas);
                           },
                           // As the panel runs it: both files at once.
                           [&] { return GeneraPlanoLicencias(c, rango, carpetas, mudo).value_or(-1); },
                           mensual});
    operaciones.push_back({QStringLiteral("DPVN000 del mes"),
                           [&] { return planoLiteral(l, Planos[2], rango, carpetas); },
                           [&] {
                               return GeneraPlano(c, TipoPlano::Denegaciones, rango, carpetas, mudo)
                                   .value_or(-1);
                           },
                           mensual});
    // The files the command writes are those the panel writes, byte for
    // byte. (The literal way's restriction file differs: it also takes the
    // applications whose RestriccionActual is null.)
    const QString enPanel = carpeta.filePath(QStringLiteral("panel"));
    QDir().mkpath(enPanel);
    const auto mismosPlanos = [&](std::initializer_list<TipoPlano> tipos) {
        return [&, tipos = std::vector<TipoPlano>(tipos)] {
            return std::all_of(tipos.begin(), tipos.end(), [&](TipoPlano tipo) {
                GeneraPlano(c, tipo, rango, {enPanel, enPanel + QStringLiteral("/planos")}, mudo);
                return mismosBytes(QDir(enProceso).filePath(NombrePlano(tipo)),
                                   QDir(enPanel).filePath(NombrePlano(tipo)));
            });
        };
    };
    for (const bool licencias : {true, false}) {
        const Operacion& literal = operaciones[operaciones.size() - (licencias ? 2 : 1)];
        const QStringList argumentos{QStringLiteral("planos"), QStringLiteral("--tipo"),
                                     licencias ? QStringLiteral("licencias") : QStringLiteral("denegaciones"),
                                     QStringLiteral("--desde"), desdeTexto, QStringLiteral("--hasta"),
                                     hastaTexto, QStringLiteral("--planos"), planosProceso};
        procesos.push_back(
            {QStringLiteral("proceso: ") + argumentos.mid(0, 3).join(QLatin1Char(' ')), literal.literal,
             [&, argumentos, licencias] {
                 const int estado = corre(argumentos);
                 if (estado != 0 && estado != 3) {
                     return qint64(-1);
                 }
                 const auto solicitudes = [&](TipoPlano tipo, int lineas) {
                     return solicitudesPlano(QDir(enProceso).filePath(NombrePlano(tipo)), lineas);
                 };
                 return licencias ? solicitudes(TipoPlano::Licencias, 2) + solicitudes(TipoPlano::Restricciones, 2)
                                  : solicitudes(TipoPlano::Denegaciones, 1);
             },
             comando, {},
             licencias ? mismosPlanos({TipoPlano::Licencias, TipoPlano::Restricciones})
                       : mismosPlanos({TipoPlano::Denegaciones}),
             {}, literal.nombre});
    }
    for (const TipoEstadistica tipo : {TipoEstadistica::Otorgadas, TipoEstadistica::Denegadas}) {
        const QString nombre = tipo == TipoEstadistica::Otorgadas ? QStringLiteral("estadística otorgadas")
                                                                  : QStringLiteral("estadística denegadas");
        // The sheets each way filled last, box by box.
        const auto hojas = std::make_shared<std::array<ValoresHoja, 2>>();
        const Manera literal = [&, tipo, hojas] {
            return estadisticaLiteral(l, tipo, primero, (*hojas)[0]);
        };
        const Manera programa = [&, tipo, hojas] {
            NormalizaFechaActual1(c);
            const ResultadoEstadistica resultado =
                EstadisticaMensual(c, tipo, primero.month() - 1, QString::number(primero.year()));
            (*hojas)[1].clear();
            for (const ResultadoEstadistica::Casilla& casilla : resultado.casillas) {
                (*hojas)[1].push_back(casilla.valor);
            }
            return qint64(resultado.solicitudes);
        };
        const auto iguales = [hojas] { return (*hojas)[0] == (*hojas)[1]; };
        // The first press of the month meets what each way's record write
        // left: the literal way's registrations leave FechaActual1 empty,
        // the program's store it.
        operaciones.push_back({nombre + QStringLiteral(", 1ª vez"), literal, programa, mensual,
                               mesSinNormalizar, iguales, limpiaVersiones});
        operaciones.push_back(
            {nombre + QStringLiteral(", siguientes"), literal, programa, mensual, limpiaVersiones, iguales});
        // Another program's import that left the month's FechaActual1 empty,
        // an exceptional event: both ways rewrite the month's rows (the
        // literal way every row besides), at the engine's cost of rewriting
        // a row, which no statement avoids. Measured, not promised.
        operaciones.push_back({nombre + QStringLiteral(", 1ª vez tras una importación"), literal,
                               programa, {0, 0}, mesSinNormalizar, iguales});
        const QStringList argumentos{QStringLiteral("estadistica"), QStringLiteral("--tipo"),
                                     tipo == TipoEstadistica::Otorgadas ? QStringLiteral("otorgadas")
                                                                        : QStringLiteral("denegadas"),
                                     QStringLiteral("--mes"), QString::number(primero.month()),
                                     QStringLiteral("--anio"), QString::number(primero.year())};
        procesos.push_back({QStringLiteral("proceso: ") + argumentos.mid(0, 3).join(QLatin1Char(' ')), literal,
                            // The sheet tells no count of applications: its boxes are compared.
                            [&, argumentos] {
                                corre(argumentos);
                                return qint64(-1);
                            },
                            comando,
                            limpiaVersiones,
                            [&, hojas] { return valoresCsv(documento) == (*hojas)[0]; }, {},
                            nombre + QStringLiteral(", siguientes")});
    }
    // The reports beyond the monthly sheets, each a whole process: under a
    // second for a month or the measured month's year. Their literal way is
    // their own statement on the copy without the program's indexes.
    const Objetivo informe{1000, 0};
    const QString anio = QString::number(primero.year());
    const QStringList xlsx{QStringLiteral("listado"), QStringLiteral("--tipo"), QStringLiteral("LicOtorgadas"),
                           QStringLiteral("--desde"), desdeTexto, QStringLiteral("--hasta"), hastaTexto,
                           QStringLiteral("--formato"), QStringLiteral("xlsx")};
    const auto listadoOtorgadas = std::find_if(operaciones.begin(), operaciones.end(), [](const Operacion& op) {
        return op.nombre == QLatin1String("listado LicOtorgadas por folio");
    });
    procesos.push_back({QStringLiteral("proceso: listado --tipo LicOtorgadas --formato xlsx"),
                        listadoOtorgadas->literal,
                        [&, xlsx] { return corre(xlsx) == 0 ? qint64(QFileInfo(documento).size() > 0) : -1; },
                        informe, {}, {}, {}, listadoOtorgadas->nombre});
    const auto porVencer = [&](Conexion& conexion, const QDate& desde, const QDate& hasta) {
        const ConsultaFolios consulta =
            ConsultaListado(*BuscaTipoListado(ModoPorVencer), PeticionFolios{ModoPorVencer, desde, hasta});
        qint64 filas = 0;
        conexion.recorre(consulta.sql(consulta.columnas.join(QStringLiteral(", "))), consulta.valores,
                         [&](const Fila&) { ++filas; });
        return filas;
    };
    const QDate enero(primero.year(), 1, 1);
    // The month in which most next controls fall, and its year.
    const QString claveControl = ClaveFechaSql(QStringLiteral("FechaProximoControl"));
    const QString mesControl =
        c.consulta(QStringLiteral("SELECT substr(%1,1,6) AS mes FROM TLicencias WHERE %1 <> '' "
                                  "GROUP BY substr(%1,1,6) ORDER BY count(*) DESC LIMIT 1")
                       .arg(claveControl))
            .texto(QStringLiteral("mes"));
    const QDate controles(mesControl.left(4).toInt(), std::max(1, mesControl.mid(4, 2).toInt()), 1);
    const QDate eneroControles(controles.year(), 1, 1);
    for (const auto& [nombre, desde, hasta] :
         {std::tuple{QStringLiteral("del mes"), controles, controles.addMonths(1).addDays(-1)},
          std::tuple{QStringLiteral("del año"), eneroControles, eneroControles.addYears(1).addDays(-1)}}) {
        const QStringList argumentos{QStringLiteral("vencimientos"), QStringLiteral("--desde"),
                                     desde.toString(QStringLiteral("dd-MM-yyyy")), QStringLiteral("--hasta"),
                                     hasta.toString(QStringLiteral("dd-MM-yyyy"))};
        procesos.push_back({QStringLiteral("proceso: vencimientos ") + nombre,
                            [&, desde, hasta] { return porVencer(l, desde, hasta); },
                            [&, argumentos] {
                                return corre(argumentos) == 0 ? qint64(lineasDe(documento).size()) - 1 : -1;
                            },
                            informe});
    }
    procesos.push_back({QStringLiteral("proceso: resumen --anio ") + anio,
                        [&] { return qint64(CalculaResumen(l, enero, enero.addMonths(11)).meses.size()); },
                        [&] {
                            return corre({QStringLiteral("resumen"), QStringLiteral("--anio"), anio}) == 0
                                       ? qint64(lineasDe(documento).size()) - 1
                                       : -1;
                        },
                        informe});
    for (Operacion& proceso : procesos) {
        operaciones.push_back(std::move(proceso));
    }
    bool todo = true;
    std::map<QString, Medida> literales;
    for (const Operacion& op : operaciones) {
        if (!op.nombre.contains(parser.value(solo), Qt::CaseInsensitive)) {
            continue;
        }
        const auto antesEn = [](const std::function<void(Conexion&)>& antes,
                                Conexion& base) -> std::function<void()> {
            if (!antes) {
                return {};
            }
            return [&antes, &base] { antes(base); };
        };
        const auto& antesPrograma = op.antesPrograma ? op.antesPrograma : op.antes;
        const auto medida = literales.find(op.literalDe);
        const Medida literal = medida != literales.end() ? medida->second
                                                         : mide(vecesLiterales, op.literal, antesEn(op.antes, l));
        literales[op.nombre] = literal;
        mide(1, op.programa, antesEn(antesPrograma, c));
        const Medida programa = mide(vecesPrograma, op.programa, antesEn(antesPrograma, c));
        const double veces = programa.mediana > 0 ? literal.mediana / programa.mediana : 0;
        QStringList faltas;
        if (op.objetivo.ms > 0 && programa.mediana >= op.objetivo.ms) {
            faltas << QStringLiteral("> %1 ms").arg(op.objetivo.ms);
        }
        if (op.objetivo.factor > 0 && veces < op.objetivo.factor) {
            faltas << QStringLiteral("< %1 veces").arg(op.objetivo.factor);
        }
        if (programa.picoMb >= 200) {
            faltas << QStringLiteral(">= 200 MB");
        }
        if (op.coinciden && !op.coinciden()) {
            faltas << QStringLiteral("resultados distintos");
        }
        todo = todo && faltas.isEmpty();
        const QString objetivo =
            (op.objetivo.ms > 0 ? QStringLiteral("< %1 ms").arg(op.objetivo.ms)
                                : QStringLiteral("sin objetivo de tiempo")) +
            (op.objetivo.factor > 0 ? QStringLiteral(", %1×").arg(op.objetivo.factor) : QString()) +
            (faltas.isEmpty() ? QStringLiteral(": cumple") : QStringLiteral(": NO (") + faltas.join(", ") + ")");
        const auto filas = [](qint64 n) { return n < 0 ? QStringLiteral("-") : QString::number(n); };
        salida << QStringLiteral("%1 %2 %3 %4 %5 %6 %7  %8\n")
                      .arg(op.nombre, -44)
                      .arg(columnaMedida(literal), 24)
                      .arg(literal.picoMb, 6)
                      .arg(columnaMedida(programa), 24)
                      .arg(programa.picoMb, 5)
                      .arg(QString::number(veces, 'f', veces < 10 ? 1 : 0), 7)
                      .arg(filas(literal.filas) + QLatin1Char('/') + filas(programa.filas), 18)
                      .arg(objetivo);
        salida.flush();
    }
    // With the program's indexes in place the listing statements read their
    // range through the date-key index too, its expression being theirs:
    // alone, without the report, they are quick then.
    salida << "\nLas consultas literales de los listados, solas, sin el informe y con los índices del "
              "programa:\n";
    for (int kind = 0; kind < int(std::size(Listados)); ++kind) {
        for (const bool porRut : {false, true}) {
            if (!QStringLiteral("listado").contains(parser.value(solo), Qt::CaseInsensitive)) {
                break;
            }
            const Medida m = mide(vecesLiterales, [&] {
                return qint64(c.consulta(consultaListado(kind, porRut, rango)).recordCount());
            }, {});
            salida << QStringLiteral("  %1 %2 %3 MB\n")
                          .arg(QStringLiteral("listado %1 por %2")
                                   .arg(QLatin1String(Listados[kind].modo),
                                        porRut ? QStringLiteral("RUT") : QStringLiteral("folio")),
                               -42)
                          .arg(columnaMedida(m), 24)
                          .arg(m.picoMb, 6);
            salida.flush();
        }
    }
    // The theory exam on the same register: a sitting drawn from a bank of
    // 5,000 questions and stored whole, then one answer stored with the time
    // left, as the exam room's workstation does.
    if (QStringLiteral("examen teórico").contains(parser.value(solo), Qt::CaseInsensitive)) {
        const int banco = PreparaBancoBench(c, 5000);
        const QString examinador = ExaminadorBench(c);
        RelojQt relojExamen;
        ServicioExamen examen(c, relojExamen, QStringLiteral("bench"));
        int postulantes = 0;
        qint64 posicion = 0;
        const auto nuevoPostulante = [&] {
            posicion = PostulanteBench(c, generador, QStringLiteral("%1E%2").arg(serie).arg(++postulantes));
        };
        SesionExamen sesion;
        const auto lineaExamen = [&](const QString& nombre, const Medida& m, double objetivo) {
            const bool cumple = m.mediana < objetivo && m.picoMb < 200;
            todo = todo && cumple;
            salida << QStringLiteral("  %1 %2 %3 MB  < %4 ms: %5\n")
                          .arg(nombre, -42)
                          .arg(columnaMedida(m), 24)
                          .arg(m.picoMb, 6)
                          .arg(objetivo)
                          .arg(cumple ? QStringLiteral("cumple") : QStringLiteral("NO"));
            salida.flush();
        };
        salida << "\nEl examen teórico, con un banco de " << banco << " preguntas activas:\n";
        const Medida abrir = mide(vecesPrograma, [&] {
            sesion = examen.abre(examinador, posicion);
            return qint64(sesion.preguntas.size());
        }, nuevoPostulante);
        lineaExamen(QStringLiteral("sortear y abrir un examen"), abrir, 100);
        int pregunta = 0;
        const Medida responder = mide(vecesPrograma, [&] {
            examen.responde(sesion, pregunta++ % int(sesion.preguntas.size()), 0);
            return qint64(-1);
        }, {});
        lineaExamen(QStringLiteral("guardar una respuesta"), responder, 10);
    }
    salida << "\n" << (todo ? "Todas las operaciones cumplen sus objetivos.\n"
                            : "Hay operaciones que no cumplen sus objetivos.\n");
    return 0;
}
