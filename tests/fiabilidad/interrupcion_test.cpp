// A process killed at any moment leaves nothing half written: the database
// passes its integrity check and holds every application whole, as it was
// logged before its commit, and a registry file keeps its earlier contents
// until the new one is whole.

#include "app/esquema_sistema.h"
#include "demo/generador_solicitudes.h"
#include "diario.h"
#include "entorno.h"
#include "fiabilidad.h"
#include "prueba.h"
#include "dominio/columnas_licencia.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>

namespace {

// Every application by folio: the text of each column, in table order, as
// the form shows it (Posicion left empty: the database gives it).
using Tabla = QMap<QString, QStringList>;

// Folds one logged write into the expected table. A new application starts from an empty row.
// Otherwise the row already expected for that folio is updated, so only the columns the entry
// names change. The row is resized to NumeroColumnasLicencia so that columns never written compare
// as empty text. PosicionColumna counts from 1, hence posicion - 1.
void Aplica(Tabla& tabla, const EntradaDiario& entrada)
{
    // If the entry is not new and the folio has no row yet, value() gives an empty list, which
    // resize then pads with empty strings.
    QStringList fila = entrada.nueva ? QStringList() : tabla.value(entrada.folio);
    fila.resize(NumeroColumnasLicencia);
    for (const auto& [columna, valor] : entrada.valores) {
        const int posicion = PosicionColumna(columna);
        // Date columns go through TextoValor with the date flag set, so their text is the date
        // form and not the raw value.
        fila[posicion - 1] = TextoValor(valor, ColumnaEn(posicion).tipo == TipoColumna::Fecha);
    }
    tabla[entrada.folio] = fila;
}

// The stored applications; a folio stored twice is a difference too.
Tabla Almacenadas(Conexion& conexion, QStringList* repetidos)
{
    Tabla tabla;
    // Reads every row with SELECT *, then picks the columns by name in ColumnasLicencia order. The
    // stored row then lines up, index by index, with a row built by Aplica.
    conexion.recorre(QStringLiteral("SELECT * FROM TLicencias"), {}, [&](const Fila& f) {
        QStringList fila;
        for (const ColumnaLicencia& c : ColumnasLicencia) {
            // Autonumero columns are left empty here as in Aplica, because the database assigns
            // them and the log does not hold them.
            fila << (c.tipo == TipoColumna::Autonumero ? QString() : f.texto(QLatin1String(c.nombre)));
        }
        const QString folio = f.texto(QStringLiteral("FolioActual"));
        // A second row with the same folio is recorded as repeated. The later row replaces the
        // earlier one in the map, so without this list the repetition would not show.
        if (tabla.contains(folio)) {
            *repetidos << folio;
        }
        // The map is keyed by folio. A differing expected set shows up as a missing or extra key
        // in Diferencias.
        tabla[folio] = fila;
    });
    return tabla;
}

QString Recorta(const QString& texto)
{
    // Caps long values at 60 characters plus an ellipsis so a failure line stays readable. For
    // example, a 100-character text shows only its first 60.
    return texto.size() > 60 ? texto.left(60) + QStringLiteral("…") : texto;
}

// What differs, the first few differences.
QStringList Diferencias(const Tabla& esperada, const Tabla& almacenada)
{
    QStringList diferencias;
    // Stops taking new expected folios once five differences are collected. One folio can still
    // add several column differences past that count, and the loop for extra folios below has no
    // cap.
    for (auto it = esperada.cbegin(); it != esperada.cend() && diferencias.size() < 5; ++it) {
        if (!almacenada.contains(it.key())) {
            diferencias << QStringLiteral("falta el folio %1").arg(it.key());
            continue;
        }
        // The folio was checked present just above, so operator[] on the const map reads an
        // existing row.
        const QStringList& guardada = almacenada[it.key()];
        for (int i = 0; i < NumeroColumnasLicencia; ++i) {
            // value(i) gives an empty string past the end of a list, so a shorter row compares as
            // if padded with empty columns.
            if (guardada.value(i) != it.value().value(i)) {
                diferencias << QStringLiteral("folio %1, %2: se escribió «%3», quedó «%4»")
                                   .arg(it.key(), QLatin1String(ColumnasLicencia[size_t(i)].nombre),
                                        Recorta(it.value().value(i)), Recorta(guardada.value(i)));
            }
        }
    }
    // Folios that are stored but were never confirmed in the log are differences too.
    for (auto it = almacenada.cbegin(); it != almacenada.cend(); ++it) {
        if (!esperada.contains(it.key())) {
            diferencias << QStringLiteral("sobra el folio %1").arg(it.key());
        }
    }
    return diferencias;
}

// PRAGMA integrity_check on SQLite; a PostgreSQL server keeps its own pages.
std::optional<QString> FallaDeIntegridad(Conexion& conexion)
{
    // Only SQLite is checked; any other dialect reports no failure.
    if (conexion.dialecto() != Conexion::Dialecto::SQLite) {
        return std::nullopt;
    }
    QStringList informe;
    conexion.recorre(QStringLiteral("PRAGMA integrity_check"), {},
                     [&](const Fila& f) { informe << f.valores().value(0).toString(); });
    // The check passes only when the report is exactly one row reading "ok". Any other set of rows
    // is joined with "; " into the failure text.
    if (informe == QStringList{QStringLiteral("ok")}) {
        return std::nullopt;
    }
    return informe.join(QStringLiteral("; "));
}

void Mata(QProcess& proceso)
{
    // On Unix, kill sends SIGKILL, so the child gets no chance to flush or clean up. Waiting
    // afterwards makes sure it has ended before its database or files are read.
    proceso.kill();
    proceso.waitForFinished(30000);
}

// Whether the process holds a file of `carpeta` open: a file being written,
// whose temporary name may not show in the folder.
bool EscribeEn(const QProcess& proceso, const QString& carpeta)
{
    // Lists the child's open descriptors under /proc, which exists on Linux, and resolves each
    // symbolic link to the file it points at.
    const QDir descriptores(QStringLiteral("/proc/%1/fd").arg(proceso.processId()));
    for (const QFileInfo& d : descriptores.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // The slash after the folder keeps a sibling folder whose name merely starts the same way
        // from counting.
        if (d.symLinkTarget().startsWith(carpeta + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

// The test database with the schema and no connection left open, so that
// each process that opens it after a kill finds it as a restarted
// workstation does (on SQLite, the first connection recovers the journal).
class Interrupcion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With LICENCIAS_PRUEBA_DB set, the database named by the environment is used as it is.
        // Otherwise a new SQLite file inside this fixture's temporary folder is opened with
        // AbreBase.
        if (qEnvironmentVariableIsSet("LICENCIAS_PRUEBA_DB")) {
            const Entorno e;
            origen = e.origen();
        } else {
            origen = OrigenDatos::sqlite(QDir(carpeta.path()).filePath(QStringLiteral("prueba.sqlite")));
            AbreBase(origen);
        }
    }

    // The integrity checks made, as a figure.
    QString integridad(int comprobadas) const
    {
        // On SQLite the figure is the number of checks made. On a server the figure is a note that
        // the server keeps its own pages.
        return origen.motor == OrigenDatos::Motor::SQLite
                   ? QStringLiteral("%1 comprobaciones de integridad").arg(comprobadas)
                   : QStringLiteral("la integridad de las páginas la guarda el servidor");
    }
    QString motor() const
    {
        return origen.motor == OrigenDatos::Motor::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    }
    // The integrity check, when the engine has one, after a kill.
    void compruebaIntegridad(Conexion& conexion, int* comprobadas, int ronda)
    {
        // A failure is recorded with its round. A passed check is counted only on SQLite, since
        // FallaDeIntegridad reports nothing on other dialects without checking.
        if (const auto falla = FallaDeIntegridad(conexion)) {
            fallas << QStringLiteral("ronda %1: integridad: %2").arg(ronda).arg(*falla);
        } else if (conexion.dialecto() == Conexion::Dialecto::SQLite) {
            ++*comprobadas;
        }
    }

    QTemporaryDir carpeta;
    OrigenDatos origen;
    // Drawn once per fixture and printed with the figures, so the same kill moments can be
    // replayed.
    const quint32 semilla = SemillaDePrueba();
    // One generator gives both the writer's seeds and the pause before each kill, so a whole run
    // follows from the one seed.
    std::mt19937 azar{semilla};
    QStringList fallas;
};

}  // namespace

TEST_F(Interrupcion, LaGrabacionMuertaEnCualquierMomentoDejaCadaSolicitudEntera)
{
    // 60 rounds normally, 300 under stress. The loop also stops after the first round that records
    // a failure.
    const int rondas = Rondas(60, 300);
    // Kept across rounds: every round writes to the same database, so the expected table grows
    // with each confirmed write and each in-flight write found stored.
    Tabla esperada;
    int muertes = 0;
    int confirmadas = 0;
    int enCurso = 0;
    int enCursoGuardadas = 0;
    int cortadas = 0;
    int integras = 0;
    qint64 filasComprobadas = 0;
    for (int ronda = 1; ronda <= rondas && fallas.isEmpty(); ++ronda) {
        // Each round logs to its own file, so LeeDiario sees only that round's entries.
        const QString diario = QDir(carpeta.path()).filePath(QStringLiteral("diario-%1").arg(ronda));
        QProcess hijo;
        // The writer gets a fresh seed from the shared generator. It must print "listo" before the
        // pause starts; otherwise the round fails with the writer's standard error.
        if (!Inicia(hijo, ProgramaEscribiente,
                    {"--db", TextoOrigen(origen), "--diario", diario, "--semilla", QString::number(azar())}) ||
            LeeLinea(hijo) != QStringLiteral("listo")) {
            fallas << QStringLiteral("ronda %1: el escribiente no empezó: %2")
                          .arg(ronda)
                          .arg(QString::fromUtf8(hijo.readAllStandardError()));
            break;
        }
        // A random pause of 0 to 150 ms picks the moment of the kill.
        QThread::msleep(MilisegundosAlAzar(azar, 0, 150));
        // A writer that ended by itself was not killed, so the round would prove nothing. It is
        // recorded as a failure.
        if (hijo.state() != QProcess::Running) {
            fallas << QStringLiteral("ronda %1: el escribiente terminó solo: %2")
                          .arg(ronda)
                          .arg(QString::fromUtf8(hijo.readAllStandardError()));
            break;
        }
        Mata(hijo);
        ++muertes;

        // Every confirmed write is stored; the one in flight at the kill,
        // if any, is stored whole or not at all.
        const LecturaDiario leido = LeeDiario(diario);
        // Counts, for the figures, the logs whose last entry the kill cut off.
        cortadas += leido.cortada ? 1 : 0;
        // A write entry is held as pending and applied to the expectation only when the next entry
        // of another type confirms it. A write still pending after the last entry is the one in
        // flight at the kill.
        std::optional<EntradaDiario> pendiente;
        for (const EntradaDiario& entrada : leido.entradas) {
            if (entrada.tipo == EntradaDiario::Tipo::Escritura) {
                pendiente = entrada;
            } else if (pendiente) {
                Aplica(esperada, *pendiente);
                pendiente.reset();
                ++confirmadas;
            }
        }
        // A new connection after the kill. Per the fixture's note, on SQLite this first connection
        // recovers the journal the killed writer left.
        const auto conexion = Conexion::abre(origen);
        compruebaIntegridad(*conexion, &integras, ronda);
        QStringList repetidos;
        const Tabla almacenada = Almacenadas(*conexion, &repetidos);
        // Counts every stored row compared this round. As the table grows, earlier rows are
        // checked again in every later round.
        filasComprobadas += almacenada.size();
        // Repeated folios count as differences even when each surviving row matches.
        QStringList diferencias = Diferencias(esperada, almacenada) + repetidos;
        // The write in flight may have been stored whole. If the expectation plus that write
        // matches exactly, with no repeats, it is adopted and the round passes. A partly stored
        // write matches neither version and fails.
        if (pendiente) {
            ++enCurso;
            Tabla conPendiente = esperada;
            Aplica(conPendiente, *pendiente);
            // Example: a kill after the commit but before the confirmation was logged leaves the
            // row stored. Applying the pending entry makes both tables equal, so the write counts
            // among those that stayed whole.
            if (Diferencias(conPendiente, almacenada).isEmpty() && repetidos.isEmpty()) {
                esperada = conPendiente;
                ++enCursoGuardadas;
                diferencias.clear();
            }
        }
        if (!diferencias.isEmpty()) {
            fallas << QStringLiteral("ronda %1: %2").arg(ronda).arg(diferencias.join(QStringLiteral("; ")));
        }
    }
    Cifras(QStringLiteral("Grabación muerta con SIGKILL (%1)").arg(motor()),
           {QStringLiteral("semilla %1").arg(semilla), QStringLiteral("%1 muertes").arg(muertes),
            QStringLiteral("%1 escrituras confirmadas").arg(confirmadas),
            QStringLiteral("%1 muertes en medio de una escritura (%2 quedaron enteras, %3 no quedaron)")
                .arg(enCurso)
                .arg(enCursoGuardadas)
                .arg(enCurso - enCursoGuardadas),
            QStringLiteral("%1 diarios cortados por la muerte").arg(cortadas),
            integridad(integras),
            QStringLiteral("%1 filas comprobadas columna por columna").arg(filasComprobadas),
            QStringLiteral("%1 fallas").arg(fallas.size())});
    // Each round that passes kills its writer once, so a normal run of 60 rounds with no failure
    // gives 60 kills.
    EXPECT_GE(muertes, 50);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}

namespace {

// The two registry file names a run writes. Any other file in the folder is treated as left behind
// by a killed run.
const QStringList NombresPlanos = {QStringLiteral("LPVN000"), QStringLiteral("RPVN000")};

QByteArray Lee(const QString& ruta)
{
    QFile archivo(ruta);
    // A missing or unreadable file reads as empty bytes.
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// The files a run leaves in a folder, by name.
QMap<QString, QByteArray> Planos(const QString& carpeta)
{
    QMap<QString, QByteArray> planos;
    for (const QString& nombre : NombresPlanos) {
        // Every name gets an entry, missing files included, so two snapshots compare name by name.
        planos[nombre] = Lee(QDir(carpeta).filePath(nombre));
    }
    return planos;
}

void Escribe(const QString& carpeta, const QMap<QString, QByteArray>& planos)
{
    // Rewrites the earlier contents before each attempt, replacing whatever the last attempt left.
    for (auto it = planos.cbegin(); it != planos.cend(); ++it) {
        QFile archivo(QDir(carpeta).filePath(it.key()));
        archivo.open(QIODevice::WriteOnly);
        archivo.write(it.value());
    }
}

// Files other than the registry files themselves: the temporary ones a
// killed run leaves behind. They are removed.
int QuitaRestos(const QString& carpeta)
{
    int restos = 0;
    QDir dir(carpeta);
    // Hidden is included so that temporary names starting with a dot are found too.
    for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!NombresPlanos.contains(nombre)) {
            // Only removals that succeed are counted.
            restos += dir.remove(nombre) ? 1 : 0;
        }
    }
    return restos;
}

}  // namespace

TEST_F(Interrupcion, UnaCorridaDeArchivosPlanosMuertaDejaEnteroElArchivoAnterior)
{
    // Fills the database with 5000 applications, or 20000 under stress, so the half-year run has
    // rows to write.
    LlenaSolicitudes(*Conexion::abre(origen), Rondas(5000, 20000), 7, QDate(2010, 6, 30));
    QTemporaryDir trabajo;
    QTemporaryDir salida;
    // Starts the licencias program in planos mode for a date range. It works in one temporary
    // folder and is told to write to another with --planos; the files are checked in both.
    const auto corrida = [&](QProcess& p, const char* desde, const char* hasta) {
        p.setWorkingDirectory(trabajo.path());
        Inicia(p, ProgramaLicencias,
               {"planos", "--tipo", "licencias", "--desde", desde, "--hasta", hasta, "--planos",
                salida.path(), "--db", TextoOrigen(origen)});
    };
    // The earlier files, of January; the new ones, of the whole half year.
    const auto completa = [&](const char* desde, const char* hasta) {
        QProcess p;
        corrida(p, desde, hasta);
        // Waits up to two minutes for a complete run. A nonzero exit fails the check with the
        // child's standard error.
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Returns the files as the run left them in the working folder.
        return Planos(trabajo.path());
    };
    const auto anteriores = completa("01-01-2010", "31-01-2010");
    QElapsedTimer reloj;
    reloj.start();
    // Timing the half-year run gives the window the kill moment is drawn from.
    const auto nuevos = completa("01-01-2010", "30-06-2010");
    const int duracion = int(reloj.elapsed());
    // The two sets of files must differ; otherwise a file left as it was could not be told from
    // one rewritten.
    ASSERT_NE(anteriores, nuevos);
    // The output folder must end with the same files as the working folder.
    ASSERT_EQ(Planos(salida.path()), nuevos);

    const int rondas = Rondas(50, 200);
    int muertes = 0;
    int aMedias = 0;
    int terminadas = 0;
    int quedaronAnteriores = 0;
    int quedaronNuevos = 0;
    int restos = 0;
    int integras = 0;
    // Stops after rondas kills, at the first failure, or after 3 × rondas attempts, since a run
    // that finishes first adds no kill. For example, 50 rounds allow up to 150 attempts.
    for (int intento = 1; muertes < rondas && intento <= 3 * rondas && fallas.isEmpty(); ++intento) {
        for (const QTemporaryDir* carpeta : {&trabajo, &salida}) {
            Escribe(carpeta->path(), anteriores);
        }
        QProcess hijo;
        corrida(hijo, "01-01-2010", "30-06-2010");
        // Waits a random time within the complete run's duration, so the kill can land anywhere in
        // the run.
        QThread::msleep(MilisegundosAlAzar(azar, 0, duracion));
        // A run that had already ended was not killed. It must still exit with 0, and its files
        // are checked like the others.
        if (hijo.state() != QProcess::Running) {
            ++terminadas;
            hijo.waitForFinished(120000);
            if (hijo.exitCode() != 0) {
                fallas << QString::fromUtf8(hijo.readAllStandardError());
            }
        } else {
            // Before the kill, notes whether the child held a file open in either folder, that is,
            // whether it was killed in the middle of writing.
            aMedias += EscribeEn(hijo, trabajo.path()) || EscribeEn(hijo, salida.path()) ? 1 : 0;
            Mata(hijo);
            ++muertes;
        }
        for (const QTemporaryDir* carpeta : {&trabajo, &salida}) {
            const auto quedan = Planos(carpeta->path());
            for (const QString& nombre : NombresPlanos) {
                // Each file must equal exactly the earlier contents or the new ones. Any other
                // bytes mean a half-written file.
                if (quedan[nombre] == anteriores[nombre]) {
                    ++quedaronAnteriores;
                } else if (quedan[nombre] == nuevos[nombre]) {
                    ++quedaronNuevos;
                } else {
                    fallas << QStringLiteral("intento %1: %2 quedó con %3 bytes, ni el anterior (%4) ni el nuevo (%5)")
                                  .arg(intento)
                                  .arg(QDir(carpeta->path()).filePath(nombre))
                                  .arg(quedan[nombre].size())
                                  .arg(anteriores[nombre].size())
                                  .arg(nuevos[nombre].size());
                }
            }
            // Left-behind files are removed and counted, so the next attempt starts with only the
            // registry files.
            restos += QuitaRestos(carpeta->path());
        }
        // A new connection after each attempt runs the integrity check on SQLite.
        compruebaIntegridad(*Conexion::abre(origen), &integras, intento);
    }
    Cifras(QStringLiteral("Archivos planos muertos con SIGKILL (%1)").arg(motor()),
           {QStringLiteral("semilla %1").arg(semilla),
            QStringLiteral("corrida completa de %1 ms").arg(duracion),
            QStringLiteral("%1 muertes (%2 con un archivo plano abierto a medio escribir)").arg(muertes).arg(aMedias),
            QStringLiteral("%1 corridas terminaron antes").arg(terminadas),
            QStringLiteral("%1 archivos comprobados: %2 anteriores enteros, %3 nuevos enteros")
                .arg(quedaronAnteriores + quedaronNuevos)
                .arg(quedaronAnteriores)
                .arg(quedaronNuevos),
            QStringLiteral("%1 archivos temporales abandonados").arg(restos),
            integridad(integras),
            QStringLiteral("%1 fallas").arg(fallas.size())});
    // Exactly rondas kills must have happened; reaching the attempt cap first fails here.
    EXPECT_EQ(muertes, rondas);
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}
