#include "impresion/calibracion_impresion.h"
#include "prueba.h"
#include "planos/carpeta_planos.h"
#include "shell/configuracion_estacion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class Configuracion : public ::testing::Test {
protected:
    QString escribe(const QByteArray& contenido, const QString& nombre = "licencias.conf")
    {
        const QString ruta = carpeta.filePath(nombre);
        QFile archivo(ruta);
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        archivo.write(contenido);
        return ruta;
    }

    std::optional<ConfiguracionEstacion> lee(const QByteArray& contenido)
    {
        error.clear();
        return ConfiguracionEstacion::lee(escribe(contenido), true, &error);
    }

    void TearDown() override
    {
        ConfiguracionEstacion::instala({});
        QSettings(QStringLiteral("licencias"), QStringLiteral("licencias")).clear();
    }

    QTemporaryDir temporal;
    QDir carpeta{temporal.path()};
    QString error;
};

}  // namespace

TEST_F(Configuracion, ElArchivoDelDepartamentoDaCadaValor)
{
    const auto c = lee("# Estación del mesón 2\n"
                       "\n"
                       "  ; otro comentario\n"
                       "conexion = postgresql://servidor/licencias?sslmode=verify-full\n"
                       "carpeta_planos=/srv/planos/\n"
                       "desplazamiento_horizontal = -2,5\n"
                       "desplazamiento_vertical =\t1.25  \n");
    ASSERT_TRUE(c) << error.toStdString();
    EXPECT_EQ(c->conexion(), "postgresql://servidor/licencias?sslmode=verify-full");
    EXPECT_EQ(c->carpetaPlanos(), "/srv/planos");
    EXPECT_EQ(c->desplazamientoHorizontalMm(), -2.5);
    EXPECT_EQ(c->desplazamientoVerticalMm(), 1.25);
}

TEST_F(Configuracion, UnArchivoSoloDeComentariosNoFijaNada)
{
    const auto c = lee("# conexion = postgresql://servidor/licencias\n# carpeta_planos = /srv/planos\n");
    ASSERT_TRUE(c) << error.toStdString();
    EXPECT_TRUE(c->conexion().isEmpty());
    EXPECT_TRUE(c->carpetaPlanos().isEmpty());
    EXPECT_FALSE(c->desplazamientoHorizontalMm());
    EXPECT_FALSE(c->desplazamientoVerticalMm());
}

TEST_F(Configuracion, LaCarpetaConVirgulillaEsLaDelUsuarioQueEjecuta)
{
    const auto c = lee("carpeta_planos = ~/planos del mes\n");
    ASSERT_TRUE(c) << error.toStdString();
    EXPECT_EQ(c->carpetaPlanos(), QDir::home().filePath("planos del mes"));
}

// Each fault names the file and the line, and says what is wrong.
TEST_F(Configuracion, CadaFallaNombraElArchivoYLaLinea)
{
    const struct {
        const char* contenido;
        int linea;
        const char* dice;
    } casos[] = {
        {"# comentario\nconexión = sqlite:/x.sqlite\n", 2, "la clave «conexión» no se conoce"},
        {"carpeta = /srv/planos\n", 1, "se conocen: conexion, carpeta_planos"},
        {"\n\nconexion postgresql://servidor/licencias\n", 3, "se esperaba «clave = valor»"},
        {"conexion = mysql://servidor/licencias\n", 1, "«conexion» no nombra una base de datos"},
        {"conexion = postgresql://ana:secreta@servidor/licencias\n", 1, "lleva una clave"},
        {"conexion = sqlite:datos/licencias.sqlite\n", 1, "ruta completa"},
        {"conexion =\n", 1, "falta el valor de «conexion»"},
        {"carpeta_planos = planos\n", 1, "«carpeta_planos» debe ser una ruta completa"},
        {"desplazamiento_horizontal = 21\n", 1, "entre -20 y 20, y dice «21»"},
        {"desplazamiento_vertical = 3 mm\n", 1, "entre -20 y 20, y dice «3 mm»"},
        {"desplazamiento_vertical = nan\n", 1, "entre -20 y 20"},
        {"desplazamiento_vertical = 1\ndesplazamiento_vertical = 2\n", 2, "ya se indicó antes"},
        // A note after a value is never part of a file's name.
        {"conexion = sqlite:/srv/reg.sqlite # principal\n", 1, "el valor de «conexion» lleva «#»"},
        {"# planos\ncarpeta_planos = ~/planos#mes\n", 2, "el valor de «carpeta_planos» lleva «#»"},
        {"conexion = odbc:DSN=Licencias;PWD=Secreto-1\n", 1, "lleva una clave"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.contenido);
        EXPECT_FALSE(lee(caso.contenido));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Archivo de configuración «%1», línea %2: ")
                                         .arg(carpeta.filePath("licencias.conf"))
                                         .arg(caso.linea)))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(caso.dice))) << error.toStdString();
    }
}

TEST_F(Configuracion, UnArchivoQueFaltaSoloEsFallaSiSeLoNombro)
{
    const QString ruta = carpeta.filePath("no-esta.conf");
    const auto sinArchivo = ConfiguracionEstacion::lee(ruta, false, &error);
    ASSERT_TRUE(sinArchivo);
    EXPECT_TRUE(sinArchivo->conexion().isEmpty());

    EXPECT_FALSE(ConfiguracionEstacion::lee(ruta, true, &error));
    EXPECT_EQ(error, "No se puede leer el archivo de configuración «" + ruta + "»: no existe");

    // A folder in the file's place cannot be read, named or not.
    carpeta.mkdir("carpeta.conf");
    for (const bool nombrado : {false, true}) {
        EXPECT_FALSE(ConfiguracionEstacion::lee(carpeta.filePath("carpeta.conf"), nombrado, &error));
        EXPECT_TRUE(error.endsWith("carpeta.conf»: es una carpeta")) << error.toStdString();
    }
}

TEST_F(Configuracion, LicenciasConfNombraOtroArchivo)
{
    const QString ruta = escribe("conexion = odbc:Licencias\n");
    qputenv("LICENCIAS_CONF", ruta.toUtf8());
    EXPECT_EQ(ConfiguracionEstacion::archivoDeEstacion(), ruta);
    const auto c = ConfiguracionEstacion::leeDeEstacion(&error);
    qunsetenv("LICENCIAS_CONF");
    ASSERT_TRUE(c) << error.toStdString();
    EXPECT_EQ(c->conexion(), "odbc:Licencias");
    EXPECT_EQ(ConfiguracionEstacion::archivoDeEstacion(), "/etc/licencias/licencias.conf");
}

TEST_F(Configuracion, LaBaseSeEligeEnOrdenDbVariableArchivoIncorporada)
{
    ConfiguracionEstacion conArchivo = *lee("conexion = postgresql://servidor/licencias\n");
    const ConfiguracionEstacion sinArchivo;
    const QString archivo = "postgresql://servidor/licencias";
    const struct {
        const char* db;
        const char* variable;
        const ConfiguracionEstacion& configuracion;
        bool demo;
        QString elegida;
    } casos[] = {
        {"sqlite:/a.sqlite", "sqlite:/b.sqlite", conArchivo, false, "sqlite:/a.sqlite"},
        {"", "sqlite:/b.sqlite", conArchivo, false, "sqlite:/b.sqlite"},
        {"", "", conArchivo, false, archivo},
        {"", "", sinArchivo, false, ""},
        // The demo keeps its own file: it must never fill the department's database.
        {"", "", conArchivo, true, ""},
        {"sqlite:/a.sqlite", "", conArchivo, true, "sqlite:/a.sqlite"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EligeConexion(c.db, c.variable, c.configuracion, c.demo), c.elegida)
            << c.db << " " << c.variable << " " << c.demo;
    }
}

// The file gives the workstation's defaults; what its user chose on the
// panel or in the calibration still comes first.
TEST_F(Configuracion, ElArchivoDaLosValoresPorDefectoDeLaEstacion)
{
    const QString propia = carpeta.filePath("planos-propios");
    EXPECT_EQ(CarpetaPlanosEstacion(), CarpetaPlanosPredeterminada());
    EXPECT_EQ(LeeDesplazamiento().horizontalMm, 0);

    ConfiguracionEstacion::instala(*lee("carpeta_planos = /srv/planos\n"
                                        "desplazamiento_horizontal = 3\n"
                                        "desplazamiento_vertical = -1.5\n"));
    EXPECT_EQ(CarpetaPlanosEstacion(), "/srv/planos");
    EXPECT_EQ(LeeDesplazamiento().horizontalMm, 3);
    EXPECT_EQ(LeeDesplazamiento().verticalMm, -1.5);

    GuardaCarpetaPlanos(propia);
    ASSERT_TRUE(GuardaDesplazamiento({0.5, 0}));
    EXPECT_EQ(CarpetaPlanosEstacion(), propia);
    EXPECT_EQ(LeeDesplazamiento().horizontalMm, 0.5);
    EXPECT_EQ(LeeDesplazamiento().verticalMm, 0);
}

// Whoever may write the file may point every clerk of the workstation at
// another database: only its owner may.
TEST_F(Configuracion, UnArchivoQueOtrosPuedenEscribirSeRechaza)
{
    const struct {
        QFileDevice::Permissions permisos;
        const char* modo;  // empty: taken
    } casos[] = {
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther, ""},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, ""},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
             QFileDevice::ReadOther,
         "0664"},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther, "0606"},
        {QFileDevice::ReadOwner | QFileDevice::WriteGroup, "0420"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modo);
        const QString ruta = escribe("conexion = odbc:Licencias\n");
        ASSERT_TRUE(QFile::setPermissions(ruta, caso.permisos));
        error.clear();
        const auto c = ConfiguracionEstacion::lee(ruta, true, &error);
        if (*caso.modo == 0) {
            EXPECT_TRUE(c) << error.toStdString();
        } else {
            EXPECT_FALSE(c);
            EXPECT_TRUE(error.startsWith(QStringLiteral("El archivo de configuración «%1» tiene permisos %2: otros "
                                                        "usuarios pueden modificarlo")
                                             .arg(ruta, caso.modo)))
                << error.toStdString();
        }
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

namespace {

struct Arranque {
    int estado;
    QString error;
};

// The program itself started with `argumentos` and the environment's
// additions, in a home of its own.
Arranque arranca(const QStringList& argumentos, const QMap<QString, QString>& entorno, const QString& casa)
{
    QProcess programa;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("HOME", casa);
    variables.insert("QT_QPA_PLATFORM", "offscreen");
    variables.remove("LICENCIAS_DB");
    variables.remove("LICENCIAS_CONF");
    for (auto i = entorno.cbegin(); i != entorno.cend(); ++i) {
        variables.insert(i.key(), i.value());
    }
    programa.setProcessEnvironment(variables);
    programa.start(PROGRAMA_LICENCIAS, argumentos);
    EXPECT_TRUE(programa.waitForFinished(60000));
    return {programa.exitCode(), QString::fromUtf8(programa.readAllStandardError())};
}

}  // namespace

// At the program's start: a file others may write, a note after a value,
// and a real ODBC connection string with a password from each place a
// database is named, each stop the program with status 2 and a message that
// names the file and never the password.
TEST_F(Configuracion, ElProgramaSeDetieneAnteUnArchivoOUnaDireccionInsegura)
{
    const QString casa = carpeta.filePath("casa");
    QDir().mkpath(casa);
    const QString base = carpeta.filePath("reg.sqlite");
    const QString cadena = "odbc:DRIVER={SQLite3};Database=" + base + ";PWD=Secreto-1";
    const QStringList bitacora = {"bitacora"};

    const QString suelto = escribe(("conexion = sqlite:" + base + "\n").toUtf8(), "suelto.conf");
    QFile::setPermissions(suelto, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup | QFileDevice::ReadOther);
    Arranque r = arranca(bitacora, {{"LICENCIAS_CONF", suelto}}, casa);
    EXPECT_EQ(r.estado, 2) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("«%1» tiene permisos 0664").arg(suelto))) << r.error.toStdString();

    const QString conNota = escribe(("conexion = sqlite:" + base + " # principal\n").toUtf8(), "nota.conf");
    r = arranca({"usuario", "listar"}, {{"LICENCIAS_CONF", conNota}}, casa);
    EXPECT_EQ(r.estado, 2) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("lleva «#»")) << r.error.toStdString();
    EXPECT_EQ(QDir(carpeta.path()).entryList({"reg.sqlite*"}, QDir::Files), QStringList());

    const QString conClave = escribe(("conexion = " + cadena + "\n").toUtf8(), "clave.conf");
    for (const auto& [argumentos, entorno] :
         {std::pair{QStringList{"--db", cadena} + bitacora, QMap<QString, QString>{}},
          std::pair{bitacora, QMap<QString, QString>{{"LICENCIAS_DB", cadena}}},
          std::pair{bitacora, QMap<QString, QString>{{"LICENCIAS_CONF", conClave}}}}) {
        SCOPED_TRACE(argumentos.join(' ').toStdString() + " " + entorno.keys().join(' ').toStdString());
        r = arranca(argumentos, entorno, casa);
        EXPECT_EQ(r.estado, 2) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains("La cadena de conexión ODBC lleva una clave")) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains("Secreto")) << r.error.toStdString();
    }
}
