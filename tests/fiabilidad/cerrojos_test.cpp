// What another program sees of a SQLite database the program keeps open:
// a row the clerk registers is there for every reader, whatever other code
// of the program did with the file, and whatever another program did
// around it. And workstations that start on a new database at once all
// start.

#include "entorno.h"
#include "fiabilidad.h"
#include "prueba.h"
#include "registro/form_licencia.h"
#include "solicitud_valida.h"

#include <QFile>
#include <QPushButton>
#include <array>

namespace {

const QString Folio = QStringLiteral("CA04354520");

struct Resultado {
    int estado = -1;
    QString error;
};

Resultado ejecuta(const QStringList& argumentos)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::SeparateChannels);
    if (!Inicia(proceso, ProgramaLicencias, argumentos) || !proceso.waitForFinished(60000)) {
        return {-1, QStringLiteral("no terminó")};
    }
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAllStandardError())};
}

// Another program that opens the database, reads it and closes it.
void otroProgramaAbreYCierra(const Entorno& e)
{
    const Resultado r = ejecuta({"bitacora", "--db", TextoOrigen(e.origen())});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
}

// A third program reads the folio's row; 0 when it found it.
Resultado terceroLeeElFolio(const Entorno& e)
{
    return ejecuta({"imprimir", "--folio", Folio, "--pdf", e.carpeta() + "/leida.pdf", "--db",
                    TextoOrigen(e.origen())});
}

void registraEnElFormulario(Entorno& e)
{
    e.app().Accesos.fill(1);
    Form_Licencia& f = e.app().forma<Form_Licencia>();
    LlenaSolicitudValida(f);
    e.mensajes->responde(Respuesta::No);
    f.findChild<QPushButton*>("Cmd_Registrar")->click();
    ASSERT_EQ(e.mensajes->textos(), QStringList({"Licencia ha sido registrada, desea imprimir ahora ?"}));
}

bool esSqlite(const Entorno& e)
{
    return e.origen().motor == OrigenDatos::Motor::SQLite;
}

}  // namespace

TEST(Cerrojos, ElArchivoAbiertoYCerradoPorOtroCodigoNoPierdeLoQueSeRegistra)
{
    Entorno e;
    if (!esSqlite(e)) {
        GTEST_SKIP() << "los cerrojos de archivo son de SQLite";
    }
    e.agregaMedico("DR. PEDRO SOTO");
    // Code of the program other than SQLite peeks into the file, as a file
    // dialog does to tell its kind.
    {
        QFile archivo(e.origen().ruta);
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(archivo.read(16), QByteArray("SQLite format 3\0", 16));
    }
    otroProgramaAbreYCierra(e);
    registraEnElFormulario(e);

    const Resultado leida = terceroLeeElFolio(e);
    EXPECT_EQ(leida.estado, 0) << leida.error.toStdString();
    EXPECT_TRUE(QFile::exists(e.origen().ruta + "-wal"));
}

TEST(Cerrojos, UnRegistroDeEscrituraBorradoPorFueraSeAbreDeNuevoAntesDeEscribir)
{
    Entorno e;
    if (!esSqlite(e)) {
        GTEST_SKIP() << "el registro de escritura anticipada es de SQLite";
    }
    e.agregaMedico("DR. PEDRO SOTO");
    e.conexion().ejecuta("PRAGMA wal_checkpoint(TRUNCATE)");
    // Someone moves the database's companions aside while the program runs.
    for (const char* companero : {"-wal", "-shm"}) {
        ASSERT_TRUE(QFile::remove(e.origen().ruta + companero));
    }
    otroProgramaAbreYCierra(e);
    registraEnElFormulario(e);

    const Resultado leida = terceroLeeElFolio(e);
    EXPECT_EQ(leida.estado, 0) << leida.error.toStdString();
}

TEST(DosEstaciones, EmpiezanALaVezEnUnaBaseNuevaYLasDosEntran)
{
    Entorno e;
    if (e.origen().motor == OrigenDatos::Motor::ODBC && e.conexion().dialecto() == Conexion::Dialecto::SQLite) {
        // A SQLite file serves one workstation; its ODBC driver's deferred
        // transactions do not wait for each other.
        GTEST_SKIP() << "dos estaciones se prueban en SQLite directo y en PostgreSQL";
    }
    const int rondas = Rondas(10, 50);
    QStringList fallas;
    for (int ronda = 1; ronda <= rondas; ++ronda) {
        QString base = TextoOrigen(e.origen());
        if (esSqlite(e)) {
            base = QStringLiteral("sqlite:%1/nueva-%2.sqlite").arg(e.carpeta()).arg(ronda);
        } else {
            BorraTablasDelPrograma(e.conexion());
        }
        std::array<QProcess, 2> estaciones;
        for (QProcess& estacion : estaciones) {
            estacion.setProgram(ProgramaLicencias);
            estacion.setArguments({"usuario", "agregar", "ana", "--nombre", "Ana Rojas", "--accesos", "1",
                                   "--db", base});
        }
        for (QProcess& estacion : estaciones) {
            estacion.start();
        }
        for (QProcess& estacion : estaciones) {
            estacion.write("abc123\n");
            estacion.closeWriteChannel();
        }
        int agregadas = 0;
        for (QProcess& estacion : estaciones) {
            estacion.waitForFinished(60000);
            const QString error = QString::fromUtf8(estacion.readAllStandardError());
            if (estacion.exitCode() == 0) {
                ++agregadas;
            } else if (!error.contains("ya existe")) {
                fallas << QStringLiteral("ronda %1: %2").arg(ronda).arg(error.trimmed());
            }
        }
        if (agregadas != 1) {
            fallas << QStringLiteral("ronda %1: el usuario quedó agregado %2 veces").arg(ronda).arg(agregadas);
        }
    }
    Cifras(QStringLiteral("Dos estaciones empiezan una base nueva (%1)").arg(esSqlite(e) ? "SQLite" : "PostgreSQL"),
           {QStringLiteral("%1 rondas").arg(rondas), QStringLiteral("%1 fallas").arg(fallas.size())});
    EXPECT_TRUE(fallas.isEmpty()) << fallas.join('\n').toStdString();
}
