// What the department gets from its history is the same after the import:
// the registry files, a month's statistics and a listing made from the
// imported database equal those made from the origin.

#include "app/esquema_sistema.h"
#include "demo/generador_solicitudes.h"
#include "dominio/columnas_licencia.h"
#include "entorno.h"
#include "importacion/comando_importar.h"
#include "linea_comandos.h"
#include "listados/comandos_listados.h"
#include "prueba.h"
#include "planos/comando_planos.h"
#include "datos/conexion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The outputs of June 2010, by name: each command's standard output and
// each registry file written.
QMap<QString, QByteArray> resultadosDeJunio(const OrigenDatos& base, const QString& carpeta)
{
    QMap<QString, QByteArray> resultados;
    const QString desde = "01-06-2010";
    const QString hasta = "30-06-2010";
    const struct {
        int (*comando)(ContextoComando&);
        QStringList argumentos;
    } corridas[] = {
        {ComandoListado, {"listado", "--tipo", "Folios", "--desde", desde, "--hasta", hasta}},
        {ComandoListado, {"listado", "--tipo", "LicDenegadas", "--desde", desde, "--hasta", hasta, "--orden", "rut"}},
        {ComandoEstadistica, {"estadistica", "--tipo", "otorgadas", "--mes", "6", "--anio", "2010"}},
        {ComandoEstadistica, {"estadistica", "--tipo", "denegadas", "--mes", "6", "--anio", "2010"}},
        {ComandoPlanos, {"planos", "--tipo", "licencias", "--desde", desde, "--hasta", hasta, "--planos", carpeta}},
        {ComandoPlanos, {"planos", "--tipo", "denegaciones", "--desde", desde, "--hasta", hasta, "--planos", carpeta}},
    };
    for (const auto& corrida : corridas) {
        const ResultadoComando r = EjecutaComando(corrida.comando, corrida.argumentos, base);
        EXPECT_EQ(r.estado, 0) << corrida.argumentos.join(' ').toStdString() << r.error.toStdString();
        // The messages name the folder each run wrote into.
        resultados[corrida.argumentos.join(' ').replace(carpeta, "DIR")] = QString(r.salida).replace(carpeta, "DIR").toUtf8();
    }
    for (const QString& nombre : QDir(carpeta).entryList(QDir::Files)) {
        QFile archivo(QDir(carpeta).filePath(nombre));
        EXPECT_TRUE(archivo.open(QIODevice::ReadOnly));
        resultados[nombre] = archivo.readAll();
    }
    return resultados;
}

}  // namespace

TEST(ImportarMismosResultados, PlanosEstadisticaYListadoIgualesAlOrigen)
{
    QTemporaryDir carpeta;
    const OrigenDatos origen = OrigenDatos::sqlite(QDir(carpeta.path()).filePath("origen.sqlite"));
    {
        const auto conexion = AbreBase(origen);
        GeneradorSolicitudes generador(2010, QDate(2010, 5, 20), QDate(2010, 7, 10), 600, 1);
        std::vector<QVariantList> filas;
        for (int i = 0; i < 600; ++i) {
            filas.push_back(ValoresDeSolicitud(generador.siguiente()));
        }
        AgregaFilasLicencias(*conexion, filas);
    }
    Entorno destino;
    const ResultadoComando importada =
        EjecutaComando(ComandoImportar, {"importar", "--origen", "sqlite:" + origen.ruta}, destino.origen());
    ASSERT_EQ(importada.estado, 0) << importada.error.toStdString();
    // And back from it, whatever engine the tests run on (a server, a data
    // source), into a new file.
    const OrigenDatos vuelta = OrigenDatos::sqlite(QDir(carpeta.path()).filePath("vuelta.sqlite"));
    const ResultadoComando devuelta =
        EjecutaComando(ComandoImportar,
                       {"importar", "--origen",
                        qEnvironmentVariable("LICENCIAS_PRUEBA_DB", destino.origen().descripcion())},
                       vuelta);
    ASSERT_EQ(devuelta.estado, 0) << devuelta.error.toStdString();

    // planos writes in the working folder before it copies.
    const QString antes = QDir::currentPath();
    QDir::setCurrent(carpeta.path());
    QDir(carpeta.path()).mkdir("del-origen");
    QDir(carpeta.path()).mkdir("del-destino");
    QDir(carpeta.path()).mkdir("de-vuelta");
    const auto delOrigen = resultadosDeJunio(origen, QDir(carpeta.path()).filePath("del-origen"));
    const auto delDestino = resultadosDeJunio(destino.origen(), QDir(carpeta.path()).filePath("del-destino"));
    const auto deVuelta = resultadosDeJunio(vuelta, QDir(carpeta.path()).filePath("de-vuelta"));
    QDir::setCurrent(antes);
    EXPECT_EQ(delOrigen.keys(), delDestino.keys());
    EXPECT_EQ(delOrigen.keys(), deVuelta.keys());
    for (const QString& nombre : delOrigen.keys()) {
        EXPECT_FALSE(delOrigen[nombre].isEmpty()) << nombre.toStdString();
        EXPECT_EQ(delOrigen[nombre], delDestino[nombre]) << nombre.toStdString();
        EXPECT_EQ(delOrigen[nombre], deVuelta[nombre]) << nombre.toStdString();
    }
}
