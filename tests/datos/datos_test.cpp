#include "entorno.h"
#include "prueba.h"
#include "dominio/columnas_licencia.h"
#include "app/esquema_sistema.h"
#include "dominio/esquema_licencias.h"
#include "datos/esquema.h"
#include "datos/recordset.h"
#include "datos/trabajo_aparte.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryFile>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

TEST(OrigenDatos, InterpretaLasTresFormasDeNombrarUnaBase)
{
    QString error;
    const auto sqlite = OrigenDatos::interpreta("sqlite:/tmp/x.sqlite", &error);
    ASSERT_TRUE(sqlite);
    EXPECT_EQ(sqlite->motor, OrigenDatos::Motor::SQLite);
    EXPECT_EQ(sqlite->ruta, "/tmp/x.sqlite");

    const auto odbc = OrigenDatos::interpreta("odbc:", &error);
    ASSERT_TRUE(odbc);
    EXPECT_EQ(odbc->motor, OrigenDatos::Motor::ODBC);
    EXPECT_EQ(odbc->ruta, "Licencias");

    const auto pg = OrigenDatos::interpreta(
        "postgresql://transito@servidor:5433/licencias?sslmode=verify-full&application_name=O'Higgins%20\\x",
        &error);
    ASSERT_TRUE(pg);
    EXPECT_EQ(pg->motor, OrigenDatos::Motor::PostgreSQL);
    EXPECT_EQ(pg->servidor, "servidor");
    EXPECT_EQ(pg->puerto, 5433);
    EXPECT_EQ(pg->base, "licencias");
    EXPECT_EQ(pg->usuario, "transito");
    EXPECT_EQ(pg->clave, "");
    EXPECT_EQ(pg->opciones, "sslmode='verify-full';application_name='O\\'Higgins \\\\x'");

    // Each names itself as --db names it, and names the same database again.
    for (const auto& origen : {*sqlite, *odbc, *pg}) {
        const auto otra = OrigenDatos::interpreta(origen.descripcion(), &error);
        ASSERT_TRUE(otra) << origen.descripcion().toStdString();
        EXPECT_EQ(std::tie(otra->motor, otra->ruta, otra->servidor, otra->puerto, otra->base, otra->usuario,
                           otra->opciones),
                  std::tie(origen.motor, origen.ruta, origen.servidor, origen.puerto, origen.base, origen.usuario,
                           origen.opciones))
            << origen.descripcion().toStdString();
    }

    for (const char* malo : {"", "sqlite:", "mysql://x/y", "postgresql://", "licencias.db",
                             "postgresql://transito:Secreto-1@servidor/licencias",
                             "postgresql://servidor/licencias?password=Secreto-1",
                             "postgresql://servidor/licencias?sslmode=require%3Bsslmode=disable",
                             "postgresql://servidor/licencias?ssl%20mode=disable"}) {
        error.clear();
        EXPECT_FALSE(OrigenDatos::interpreta(malo, &error)) << malo;
        EXPECT_FALSE(error.isEmpty()) << malo;
    }
}

// A password in any form of address is refused, and no message repeats it;
// an option given twice, whose last value the driver would take, is
// refused as ambiguous.
TEST(OrigenDatos, UnaClaveNoEntraEnNingunaFormaDeDireccionNiSeMuestra)
{
    const struct {
        const char* direccion;
        const char* dice;
    } rechazadas[] = {
        {"odbc:DRIVER={SQLite3};Database=/tmp/x.sqlite;PWD=Secreto-1", "cadena de conexión ODBC lleva una clave"},
        {"odbc:DSN=Licencias;UID=ana;pwd = {Secreto-1;x}", "cadena de conexión ODBC lleva una clave"},
        {"odbc:Licencias;Password=Secreto-1", "cadena de conexión ODBC lleva una clave"},
        {"odbc:DRIVER={PostgreSQL Unicode};Server=s;SSLPassword=Secreto-1", "cadena de conexión ODBC lleva una clave"},
        {"postgresql://servidor/licencias?sslpassword=Secreto-1", "dirección de la base de datos lleva una clave"},
        {"postgresql://servidor/licencias?password=Secreto-1", "dirección de la base de datos lleva una clave"},
        {"postgres://ana:Secreto-1@servidor/licencias?sslmode=require", "dirección de la base de datos lleva una clave"},
        {"postgresql://servidor/licencias?ssl%20mode=Secreto-1", "Opción de conexión no válida"},
        {"postgresq://ana:Secreto-1@servidor/licencias", "Base de datos no reconocida"},
        {"mysql://servidor/licencias?password=Secreto-1&x=1", "Base de datos no reconocida"},
        {"postgresql://servidor/licencias?sslmode=verify-full&sslmode=disable", "«sslmode» aparece más de una vez"},
        {"odbc:DSN=Licencias;Database=/a.sqlite;DATABASE=/b.sqlite", "«DATABASE» aparece más de una vez"},
    };
    for (const auto& caso : rechazadas) {
        SCOPED_TRACE(caso.direccion);
        QString error;
        EXPECT_FALSE(OrigenDatos::interpreta(caso.direccion, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(caso.dice))) << error.toStdString();
        EXPECT_FALSE(error.contains("Secreto")) << error.toStdString();
    }
    // A value in braces may hold what would end it.
    QString error;
    const auto cadena = OrigenDatos::interpreta("odbc:DRIVER={SQLite3};Database={/tmp/a;PWD=b.sqlite};Timeout=1", &error);
    ASSERT_TRUE(cadena) << error.toStdString();
    EXPECT_EQ(cadena->ruta, "DRIVER={SQLite3};Database={/tmp/a;PWD=b.sqlite};Timeout=1");
}

// A pair of servers in one address: the usual comma form, each server with
// its port or none, gives libpq the hosts and their ports; it names itself
// again as --db names it.
TEST(OrigenDatos, UnParDeServidoresEnUnaDireccion)
{
    const struct {
        const char* direccion;
        const char* servidor;
        int puerto;
        const char* opciones;
    } aceptadas[] = {
        {"postgresql://servidor1,servidor2:5433/licencias?target_session_attrs=read-write", "servidor1,servidor2", -1,
         "target_session_attrs='read-write';port=',5433'"},
        {"postgresql://ana@a:5432,b:5433/db", "a,b", -1, "port='5432,5433'"},
        {"postgresql://a:5433,b:5433/db", "a,b", 5433, ""},
        {"postgresql://a,b/db", "a,b", -1, ""},
        {"postgresql://[::1]:5432,[fe80::1]:5433/db", "::1,fe80::1", -1, "port='5432,5433'"},
    };
    for (const auto& caso : aceptadas) {
        SCOPED_TRACE(caso.direccion);
        QString error;
        const auto origen = OrigenDatos::interpreta(caso.direccion, &error);
        ASSERT_TRUE(origen) << error.toStdString();
        EXPECT_EQ(origen->servidor, caso.servidor);
        EXPECT_EQ(origen->puerto, caso.puerto);
        EXPECT_EQ(origen->opciones, caso.opciones);
        const auto otraVez = OrigenDatos::interpreta(origen->descripcion(), &error);
        ASSERT_TRUE(otraVez) << origen->descripcion().toStdString();
        EXPECT_EQ(std::tie(otraVez->servidor, otraVez->puerto, otraVez->opciones),
                  std::tie(origen->servidor, origen->puerto, origen->opciones));
    }
    for (const char* mala : {"postgresql://a,/db", "postgresql://a:5432,b:x/db", "postgresql://a,b:99999/db",
                             "postgresql://a,b c/db", "postgresql://a:1,b:2/db?port=3", "postgresql://a,b:0/db"}) {
        QString error;
        EXPECT_FALSE(OrigenDatos::interpreta(mala, &error)) << mala;
        EXPECT_FALSE(error.isEmpty()) << mala;
    }
}

// A server's connection gives up within a bounded time when the link goes
// silent, unless the address says otherwise; a pair serves from the one
// that takes writes.
TEST(OrigenDatos, LaConexionAUnServidorTieneEsperasAcotadas)
{
    QString error;
    const auto uno = OrigenDatos::interpreta("postgresql://s/db?keepalives_idle=30", &error);
    const QString opciones = OpcionesServidor(*uno);
    for (const char* esperada : {"connect_timeout=10", "keepalives=1", "keepalives_interval=2", "keepalives_count=3",
                                 "tcp_user_timeout=10000", "keepalives_idle='30'"}) {
        EXPECT_TRUE(opciones.split(';').contains(esperada)) << esperada << " en " << opciones.toStdString();
    }
    EXPECT_FALSE(opciones.contains("keepalives_idle=5")) << opciones.toStdString();
    EXPECT_FALSE(opciones.contains("target_session_attrs")) << opciones.toStdString();
    for (const char* par : {"postgresql://a,b/db", "postgresql://a/db?host=a,b&port=5432,5433"}) {
        EXPECT_TRUE(OpcionesServidor(*OrigenDatos::interpreta(par, &error))
                        .split(';')
                        .contains("target_session_attrs=read-write"))
            << par;
    }
    EXPECT_TRUE(OpcionesServidor(*OrigenDatos::interpreta("postgresql://a,b/db?target_session_attrs=any", &error))
                    .split(';')
                    .contains("target_session_attrs='any'"));
}

// SQLite says "full" when a table has handed out its greatest key, as when
// the disk is full: the clerk and IT hear the real cause, never a full disk
// on a disk with room.
TEST(Conexion, UnaNumeracionAgotadaNoSeDiceComoDiscoLleno)
{
    Entorno e;
    if (e.conexion().dialecto() != Conexion::Dialecto::SQLite || e.origen().motor != OrigenDatos::Motor::SQLite) {
        GTEST_SKIP() << "la numeración de SQLite";
    }
    e.conexion().ejecuta("INSERT INTO TLicencias (Posicion, FolioActual) VALUES (9223372036854775807, 'ENORME')");
    try {
        e.conexion().ejecuta("INSERT INTO TLicencias (FolioActual) VALUES ('SIGUIENTE')");
        ADD_FAILURE() << "se guardó una fila tras el mayor número";
    } catch (const ErrorDatos& error) {
        EXPECT_TRUE(error.texto().contains("no admite más solicitudes: la numeración de Posicion llegó al mayor número "
                                           "posible"))
            << error.texto().toStdString();
        EXPECT_FALSE(error.texto().contains("se llenó")) << error.texto().toStdString();
    }
}

TEST(Esquema, CreaLasTablasYLas115ColumnasEnOrdenYAnotaSuVersion)
{
    Entorno e;
    for (const char* tabla : {"TLicencias", "AuxTLicencias"}) {
        const QStringList columnas =
            e.conexion().consulta(QString("SELECT * FROM %1").arg(tabla)).columnas();
        ASSERT_EQ(columnas.size(), NumeroColumnasLicencia) << tabla;
        for (int i = 0; i < NumeroColumnasLicencia; ++i) {
            // PostgreSQL reports the names in lower case.
            EXPECT_EQ(columnas[i].toLower(), QString(ColumnasLicencia[size_t(i)].nombre).toLower());
        }
    }
    EXPECT_EQ(QLatin1String(ColumnasLicencia[0].nombre), "Estado");
    EXPECT_EQ(QLatin1String(ColumnasLicencia[82].nombre), "Posicion");
    EXPECT_EQ(QLatin1String(ColumnasLicencia[113].nombre), "d10");
    EXPECT_EQ(QLatin1String(ColumnasLicencia[114].nombre), "Duracion");
    for (const char* tabla : {"TUsuarios", "TJefe", "TMedicos", "TVersion"}) {
        EXPECT_TRUE(ExisteTabla(e.conexion(), tabla)) << tabla;
    }
    EXPECT_GE(VersionEsquema(e.conexion(), "licencias"), 1);
    EXPECT_GE(VersionEsquema(e.conexion(), "usuarios"), 1);
    // A second preparation finds everything in place.
    EXPECT_NO_THROW(PreparaEsquema(e.conexion()));
}

TEST(Esquema, UnaBaseDeLaVersionAnteriorTomaLosPasosSinPerderSusFilas)
{
    QTemporaryDir carpeta;
    const auto conexion =
        Conexion::abre(OrigenDatos::sqlite(QDir(carpeta.path()).filePath("anterior.sqlite")));
    // The tables as the program made them before the schema had versions.
    QStringList columnas;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        columnas << QString("%1 %2").arg(c.nombre, c.tipo == TipoColumna::Autonumero
                                                       ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                                       : "TEXT");
    }
    conexion->ejecuta(QString("CREATE TABLE TLicencias (%1)").arg(columnas.join(", ")));
    conexion->ejecuta("CREATE TABLE TUsuarios (usuario TEXT PRIMARY KEY, Clave TEXT, nombre TEXT)");
    conexion->ejecuta("INSERT INTO TLicencias (FolioActual, Nombres) VALUES ('CA001', 'ANA')");

    PreparaEsquema(*conexion);
    EXPECT_EQ(VersionEsquema(*conexion, "licencias"), EsquemaLicencias().pasos.back().version);
    EXPECT_EQ(conexion->consulta("SELECT Nombres FROM TLicencias").texto("Nombres"), "ANA");
    EXPECT_TRUE(ExisteTabla(*conexion, "AuxTLicencias"));
    EXPECT_TRUE(ExisteTabla(*conexion, "TMedicos"));
    // The folio index came with the steps.
    EXPECT_THROW(conexion->ejecuta("INSERT INTO TLicencias (FolioActual) VALUES ('CA001')"),
                 ErrorDatos);
    // So did the indexes of the date key, the normalisation and the searches.
    for (const char* indice : {"TLicencias_FechaSolicitud", "TLicencias_FechaActual1Pendiente",
                               "TLicencias_BuscaNombres", "TLicencias_BuscaApPaterno"}) {
        EXPECT_EQ(conexion
                      ->consulta("SELECT count(*) AS n FROM sqlite_master WHERE type = 'index' "
                                 "AND name = ?",
                                 {QString(indice)})
                      .valor("n")
                      .toInt(),
                  1)
            << indice;
    }

    // A later step reaches the database once, and only once.
    int veces = 0;
    const ComponenteEsquema siguiente{
        "prueba",
        {{1, [](Conexion& c) { c.ejecuta("CREATE TABLE IF NOT EXISTS TPrueba (Id INTEGER)"); }},
         {2, [&veces](Conexion& c) {
              ++veces;
              if (!ExisteColumna(c, "TPrueba", "Nota")) {
                  c.ejecuta("ALTER TABLE TPrueba ADD COLUMN Nota TEXT");
              }
          }}}};
    AplicaEsquema(*conexion, {siguiente});
    AplicaEsquema(*conexion, {siguiente});
    EXPECT_EQ(veces, 1);
    EXPECT_TRUE(ExisteColumna(*conexion, "TPrueba", "Nota"));
    EXPECT_EQ(VersionEsquema(*conexion, "prueba"), 2);
}

TEST(Esquema, ElIndiceDeFechaQueSoloTeniaLaClaveDejaSuLugarAlQueTraeLoQueSeFiltra)
{
    QTemporaryDir carpeta;
    const auto conexion =
        Conexion::abre(OrigenDatos::sqlite(QDir(carpeta.path()).filePath("indice.sqlite")));
    PreparaEsquema(*conexion);
    // The date index as the second step first made it.
    conexion->ejecuta("DROP INDEX TLicencias_FechaSolicitud");
    conexion->ejecuta("CREATE INDEX TLicencias_ClaveFechaActual ON TLicencias "
                      "((substr(FechaActual,7,4)||substr(FechaActual,4,2)||substr(FechaActual,1,2)))");
    conexion->ejecuta("UPDATE TVersion SET Version = 2 WHERE Componente = 'licencias'");

    PreparaEsquema(*conexion);
    const auto indices = [&](const QString& nombre) {
        return conexion
            ->consulta("SELECT count(*) AS n FROM sqlite_master WHERE type = 'index' AND name = ?",
                       {nombre})
            .valor("n")
            .toInt();
    };
    EXPECT_EQ(indices("TLicencias_ClaveFechaActual"), 0);
    EXPECT_EQ(indices("TLicencias_FechaSolicitud"), 1);
}

TEST(Esquema, EnPostgreSQLElIndiceDeFechaPasaASuClaveLoQueSeFiltra)
{
    Entorno e;
    Conexion& conexion = e.conexion();
    if (conexion.dialecto() != Conexion::Dialecto::PostgreSQL) {
        GTEST_SKIP() << "el índice de fecha cambia de forma solo en PostgreSQL";
    }
    const auto definicion = [&] {
        return conexion
            .consulta("SELECT indexdef FROM pg_indexes WHERE indexname = 'tlicencias_fechasolicitud'")
            .texto("indexdef");
    };
    // The date index as the third step left it.
    conexion.ejecuta("DROP INDEX TLicencias_FechaSolicitud");
    conexion.ejecuta("CREATE INDEX TLicencias_FechaSolicitud ON TLicencias "
                     "((substr(FechaActual,7,4)||substr(FechaActual,4,2)||substr(FechaActual,1,2)), Posicion) "
                     "INCLUDE (FechaActual, Estado, Denegada, EsDonante, FolioActual, NumeroLicencia)");
    conexion.ejecuta("UPDATE TVersion SET Version = 3 WHERE Componente = 'licencias'");

    PreparaEsquema(conexion);
    EXPECT_TRUE(definicion().contains("posicion, denegada, esdonante, TRIM(BOTH FROM estado)) INCLUDE"))
        << definicion().toStdString();
    EXPECT_EQ(VersionEsquema(conexion, "licencias"), EsquemaLicencias().pasos.back().version);
}

TEST(Esquema, UnPasoQueFallaNoAvanzaLaVersionNiDejaNadaAMedias)
{
    Entorno e;
    const ComponenteEsquema malo{"prueba",
                                 {{1, [](Conexion& c) {
                                       c.ejecuta("CREATE TABLE TPrueba (Id INTEGER)");
                                       c.ejecuta("INSERT INTO TablaQueNoExiste VALUES (1)");
                                   }}}};
    EXPECT_THROW(AplicaEsquema(e.conexion(), {malo}), ErrorDatos);
    EXPECT_EQ(VersionEsquema(e.conexion(), "prueba"), 0);
    EXPECT_FALSE(ExisteTabla(e.conexion(), "TPrueba"));
}

TEST(Esquema, UnArchivoNuevoSeCreaConSusTablasPeroNoUnaCarpetaQueNoExiste)
{
    QTemporaryDir carpeta;
    const QString ruta = QDir(carpeta.path()).filePath("licencias.sqlite");
    const auto conexion = AbreBase(OrigenDatos::sqlite(ruta));
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_EQ(conexion->consulta("SELECT * FROM TLicencias").recordCount(), 0);

    const QString perdida = QDir(carpeta.path()).filePath("no/existe/licencias.sqlite");
    try {
        AbreBase(OrigenDatos::sqlite(perdida));
        FAIL() << "se abrió una base en una carpeta que no existe";
    } catch (const ErrorDatos& e) {
        EXPECT_TRUE(e.texto().contains(QDir(carpeta.path()).filePath("no/existe"))) << e.texto().toStdString();
    }
    EXPECT_FALSE(QDir(carpeta.path()).exists("no"));
}

TEST(Recordset, InstantaneaConCuentaExactaYNombresSinMayusculas)
{
    Entorno e;
    e.agregaLicencia({{"FolioActual", "CA001"}, {"Nombres", "BERNARDO O'HIGGINS"}, {"Edad", 40}});
    e.agregaLicencia({{"FolioActual", "CA002"}, {"Nombres", "JUANA"}});
    Recordset rs = e.conexion().consulta(
        "SELECT * FROM TLicencias WHERE Nombres = ? OR FolioActual = ? ORDER BY Posicion",
        {"BERNARDO O'HIGGINS", "CA002"});
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.texto("nombres"), "BERNARDO O'HIGGINS");
    EXPECT_EQ(rs.valor("EDAD").toInt(), 40);
    EXPECT_EQ(rs.texto("Estado"), "");  // database null
    rs.moveNext();
    EXPECT_EQ(rs.texto("FolioActual"), "CA002");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.valor("Nombres"), ErrorDatos);
    rs.moveFirst();
    EXPECT_THROW(rs.valor("NoExiste"), ErrorDatos);
}

TEST(Recordset, FolioRepetidoRechazadoPorLaClaveUnicaYSinFilaAMedias)
{
    Entorno e;
    e.agregaLicencia({{"FolioActual", "CA001"}});
    try {
        e.agregaLicencia({{"FolioActual", "CA001"}});
        FAIL() << "el folio repetido fue aceptado";
    } catch (const ErrorDatos& error) {
        EXPECT_TRUE(error.claveDuplicada()) << error.texto().toStdString();
    }
    EXPECT_EQ(e.conexion().consulta("SELECT * FROM TLicencias").recordCount(), 1);
}

TEST(Fila, UnaFechaSeLeeDdMmAaaaEnCadaMotorYPorCadaCamino)
{
    Entorno e;
    e.agregaLicencia({{"FolioActual", "CA001"},
                      {"EscuelaFechaAprobacion", QDate(2026, 9, 13)},
                      {"FechaActual", "13-09-2026"}});
    const QString sql = "SELECT FolioActual, EscuelaFechaAprobacion, EscuelaEspFecha, FechaActual "
                        "FROM TLicencias";
    Recordset rs = e.conexion().consulta(sql);
    EXPECT_EQ(rs.texto("EscuelaFechaAprobacion"), "13-09-2026");
    EXPECT_EQ(rs.texto("EscuelaEspFecha"), "");  // database null
    EXPECT_EQ(rs.texto("FechaActual"), "13-09-2026");
    QStringList recorridas;
    e.conexion().recorre(sql, {}, [&](const Fila& f) { recorridas << f.texto("escuelafechaaprobacion"); });
    EXPECT_EQ(recorridas, QStringList{"13-09-2026"});
}

// Values travel whole by every path and engine, a question mark or a quote
// inside them or inside the statement's own text included.
TEST(Conexion, CadaValorLlegaTalCualYElSignoDeUnTextoDeLaInstruccionNoEsUnValor)
{
    Entorno e;
    const QString largo(1000, QChar(0x00D1));
    const struct {
        const char* folio;
        QVariant nombres;
        QVariant edad;
        QVariant fecha;
    } casos[] = {
        {"V01", "O'HIGGINS", 40, QDate(2026, 9, 13)},
        {"V02", "'; DROP TABLE TLicencias; --", 0, QDate(1900, 1, 1)},
        {"V03", "\\ BARRA \\' Y ? Y ?? Y $1", -5, QVariant(QMetaType::fromType<QDate>())},
        {"V04", QString(), QVariant(QMetaType::fromType<int>()), QDate()},
        {"V05", "", 2147483647, QDate(2000, 2, 29)},
        {"V06", largo, 1, QDate(2026, 12, 31)},
        {"V07", "\"COMILLAS\" Y ''DOBLES''", 7, QDate(1999, 12, 31)},
    };
    for (const auto& c : casos) {
        e.conexion().ejecuta("INSERT INTO TLicencias (FolioActual, Nombres, Edad, EscuelaFechaAprobacion) "
                             "VALUES (?, ?, ?, ?)",
                             {c.folio, c.nombres, c.edad, c.fecha});
    }
    const QString sql = "SELECT Nombres, Edad, EscuelaFechaAprobacion, '?''?' AS signos, Edad AS \"e?\" "
                        "FROM TLicencias WHERE FolioActual = ?";
    for (const auto& c : casos) {
        const auto comprueba = [&](const Fila& f) {
            const QString nombres = c.nombres.toString();
            EXPECT_EQ(f.valor("Nombres").isNull(), nombres.isNull()) << c.folio;
            EXPECT_EQ(f.texto("Nombres"), nombres) << c.folio;
            EXPECT_EQ(f.valor("Edad").isNull(), c.edad.isNull()) << c.folio;
            EXPECT_EQ(f.valor("Edad").toInt(), c.edad.toInt()) << c.folio;
            EXPECT_EQ(f.texto("EscuelaFechaAprobacion"),
                      c.fecha.toDate().isValid() ? c.fecha.toDate().toString("dd-MM-yyyy") : QString())
                << c.folio;
            EXPECT_EQ(f.texto("signos"), "?'?") << c.folio;
        };
        const Recordset rs = e.conexion().consulta(sql, {c.folio});
        ASSERT_EQ(rs.recordCount(), 1) << c.folio;
        comprueba(rs.fila());
        int filas = 0;
        e.conexion().recorre(sql, {c.folio}, [&](const Fila& f) {
            ++filas;
            comprueba(f);
        });
        EXPECT_EQ(filas, 1) << c.folio;
    }
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(), int(std::size(casos)));
    // A statement given more values than it asks for is refused, never run
    // (an ODBC driver may take them).
    if (e.origen().motor != OrigenDatos::Motor::ODBC) {
        EXPECT_THROW(e.conexion().consulta(sql, {"V01", "V02"}), ErrorDatos);
    }
}

// A second session is opened where it pays off: a file, or a server on
// this machine; over a network its opening costs what it would save.
TEST(TrabajoAparte, UnaSegundaSesionSoloEnUnArchivoOUnServidorDeEstaMaquina)
{
    using D = Conexion::Dialecto;
    const struct {
        const char* base;
        D dialecto;
        bool conviene;
    } casos[] = {
        {"sqlite:/tmp/licencias.sqlite", D::SQLite, true},
        {"odbc:Licencias", D::SQLite, true},
        {"odbc:Licencias", D::PostgreSQL, false},
        {"postgresql://[::1]/licencias", D::PostgreSQL, true},
        {"postgresql://localhost/licencias", D::PostgreSQL, true},
        {"postgresql://LOCALHOST:5433/licencias", D::PostgreSQL, true},
        {"postgresql://127.0.0.1:5432/licencias", D::PostgreSQL, true},
        {"postgresql://servidor/licencias", D::PostgreSQL, false},
        {"postgresql://10.0.0.5:5432/licencias", D::PostgreSQL, false},
        {"postgresql://127servidor/licencias", D::PostgreSQL, false},
    };
    for (const auto& c : casos) {
        QString error;
        const auto origen = OrigenDatos::interpreta(c.base, &error);
        ASSERT_TRUE(origen) << c.base << ": " << error.toStdString();
        EXPECT_EQ(SesionAparteConviene(c.dialecto, *origen), c.conviene) << c.base;
    }
}

TEST(Transaccion, SinConfirmarNadaQuedaEscrito)
{
    Entorno e;
    {
        Transaccion t(e.conexion());
        e.conexion().ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"DR. PEREZ"});
    }
    EXPECT_EQ(e.conexion().consulta("SELECT * FROM TMedicos").recordCount(), 0);
    EXPECT_EQ(e.conexion().profundidadTransaccion(), 0);
}

namespace {
QStringList medicos(Conexion& c)
{
    QStringList nombres;
    c.recorre("SELECT Nombres FROM TMedicos ORDER BY Nombres", {},
              [&](const Fila& f) { nombres << f.texto("Nombres"); });
    return nombres;
}
}  // namespace

TEST(Transaccion, UnaInternaQueFallaDeshaceSoloLoSuyoYLaExternaConfirmaElResto)
{
    Entorno e;
    Conexion& c = e.conexion();
    e.agregaLicencia({{"FolioActual", "CA001"}});
    {
        Transaccion externa(c);
        c.ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"A"});
        try {
            Transaccion interna(c);
            c.ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"B"});
            c.ejecuta("INSERT INTO TablaQueNoExiste VALUES (1)");
            interna.confirma();
        } catch (const ErrorDatos&) {
        }
        {
            // A record write of its own, inside the larger transaction.
            Transaccion interna(c);
            c.ejecuta("UPDATE TLicencias SET Nombres = ? WHERE FolioActual = ?", {"ANA", "CA001"});
            c.ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"C"});
            interna.confirma();
        }
        EXPECT_EQ(c.profundidadTransaccion(), 1);
        externa.confirma();
    }
    EXPECT_EQ(medicos(c), QStringList({"A", "C"}));
    EXPECT_EQ(c.consulta("SELECT Nombres FROM TLicencias").texto("Nombres"), "ANA");

    // An outer transaction that is not confirmed takes its inner ones along.
    {
        Transaccion externa(c);
        Transaccion interna(c);
        c.ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"D"});
        interna.confirma();
    }
    EXPECT_EQ(medicos(c), QStringList({"A", "C"}));
}

TEST(Transaccion, DosConexionesSobreUnArchivoSqliteSeEsperanPorElTiempoDeEspera)
{
    QTemporaryDir carpeta;
    const OrigenDatos origen = OrigenDatos::sqlite(QDir(carpeta.path()).filePath("compartida.sqlite"));
    const auto esta = AbreBase(origen);
    QSemaphore escribiendo;
    // The other workstation holds a write transaction for a while.
    std::thread otra([&] {
        const auto conexion = Conexion::abre(origen);
        {
            Transaccion t(*conexion);
            conexion->ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"OTRA"});
            escribiendo.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            t.confirma();
        }
    });
    escribiendo.acquire();
    // A reader does not wait for the writer.
    EXPECT_TRUE(medicos(*esta).isEmpty());
    QElapsedTimer reloj;
    reloj.start();
    {
        Transaccion t(*esta);
        esta->ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"ESTA"});
        t.confirma();
    }
    EXPECT_GE(reloj.elapsed(), 200);
    otra.join();
    EXPECT_EQ(medicos(*esta), QStringList({"ESTA", "OTRA"}));
}

TEST(Aplicacion, UnaInstruccionQueFallaSeMuestraConElTextoDelMotorYElProgramaSigue)
{
    Entorno e;
    e.mensajes->esperaCriticos();
    const bool hecho = e.app().protegido(
        [&] { e.conexion().ejecuta("INSERT INTO TablaQueNoExiste VALUES (1)"); });
    EXPECT_FALSE(hecho);
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en la base de datos");
    EXPECT_EQ(e.mensajes->cajas[0].icono, Icono::Critico);
    EXPECT_TRUE(e.mensajes->cajas[0].texto.contains("TablaQueNoExiste", Qt::CaseInsensitive));
    // The connection still works.
    EXPECT_TRUE(e.app().protegido([&] { e.conexion().consulta("SELECT * FROM TJefe"); }));
}

TEST(OrigenDatos, UnaOpcionDeConexionNoTraeOtraConsigoAlServidor)
{
    const QString prueba = qEnvironmentVariable("LICENCIAS_PRUEBA_DB");
    if (!prueba.startsWith("postgresql://")) {
        GTEST_SKIP() << "las opciones de conexión son de PostgreSQL";
    }
    const QString separador = prueba.contains('?') ? "&" : "?";
    const QString contrabando = "application_name=x%20sslmode%3Ddisable";
    QString error;
    const auto soloNombre = OrigenDatos::interpreta(prueba + separador + contrabando, &error);
    ASSERT_TRUE(soloNombre) << error.toStdString();
    const auto conexion = Conexion::abre(*soloNombre);
    EXPECT_EQ(conexion->consulta("SHOW application_name").fila().valores().value(0).toString(),
              "x sslmode=disable");
    // The test server speaks no TLS: a connection that demands it is refused,
    // whatever the next option holds.
    const auto conTls = OrigenDatos::interpreta(prueba + separador + "sslmode=require&" + contrabando, &error);
    ASSERT_TRUE(conTls) << error.toStdString();
    EXPECT_THROW(Conexion::abre(*conTls), ErrorDatos);
}

namespace {

// What the process writes on its standard error while `hace` runs.
QByteArray errorEstandarDe(const std::function<void()>& hace)
{
    QTemporaryFile archivo;
    EXPECT_TRUE(archivo.open());
    std::fflush(stderr);
    const int copia = dup(STDERR_FILENO);
    dup2(archivo.handle(), STDERR_FILENO);
    hace();
    std::fflush(stderr);
    dup2(copia, STDERR_FILENO);
    close(copia);
    archivo.seek(0);
    return archivo.readAll();
}

}  // namespace

// The server's notices of a schema step ("... does not exist, skipping")
// reach no clerk's terminal; its warnings and errors still do.
TEST(Conexion, ElServidorNoLlenaLaTerminalDeAvisos)
{
    Entorno e;
    if (e.conexion().dialecto() != Conexion::Dialecto::PostgreSQL) {
        GTEST_SKIP() << "los avisos son del servidor PostgreSQL";
    }
    const auto conexion = Conexion::abre(e.origen());
    EXPECT_EQ(errorEstandarDe([&] { conexion->ejecuta("DROP TABLE IF EXISTS TablaQueNuncaExistio"); })
                  .toStdString(),
              "");
}

// A value written into a statement's text keeps its backslashes, also on a
// server whose own setting reads a backslash as an escape: the value never
// closes its literal and runs as a statement.
TEST(Conexion, UnaBarraInvertidaNoCierraElTextoAunqueElServidorLaLeaComoEscape)
{
    Entorno e;
    if (e.conexion().dialecto() != Conexion::Dialecto::PostgreSQL) {
        GTEST_SKIP() << "la lectura de la barra invertida es un ajuste del servidor PostgreSQL";
    }
    const auto ajusta = [&](const char* cambio) {
        e.conexion().ejecuta(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I %1', "
                                            "current_database()); END $$")
                                 .arg(QLatin1String(cambio)));
    };
    ajusta("SET standard_conforming_strings = off");
    const std::shared_ptr<void> restablece(nullptr, [&](void*) { ajusta("RESET standard_conforming_strings"); });
    const QString nombres = QStringLiteral("\\'); DELETE FROM TLicencias; --");
    const auto otra = Conexion::abre(e.origen());
    otra->ejecuta("INSERT INTO TLicencias (FolioActual, Nombres) VALUES (?, ?)", {"B01", "ANTES"});
    otra->ejecuta("INSERT INTO TLicencias (FolioActual, Nombres) VALUES (?, ?)", {"B02", nombres});
    EXPECT_EQ(otra->consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(), 2);
    EXPECT_EQ(otra->consulta("SELECT Nombres FROM TLicencias WHERE FolioActual = ?", {"B02"}).valor("Nombres").toString(),
              nombres);
}
