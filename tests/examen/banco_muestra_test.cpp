// The demo's sample bank comes in whole, and each group's default exam can
// be drawn from it.

#include "entorno.h"
#include "prueba.h"
#include "app/demo_programa.h"
#include "demo/banco_muestra.h"
#include "examen/banco_importacion.h"
#include "examen/banco_preguntas.h"
#include "examen/reglas_examen.h"

#include <QImage>
#include <QTemporaryDir>

TEST(BancoMuestraExamen, EntraEnteroYAlcanzaParaElExamenDeCadaGrupo)
{
    QTemporaryDir carpeta;
    // The sample bank goes into a temporary folder and is imported as a simulation only, and any
    // refused row fails the test with its line and reason.
    ASSERT_TRUE(EscribeBancoMuestra(carpeta.path()));
    Entorno e;
    const ResumenBanco simulado = ImportaBanco(e.conexion(), carpeta.path(), "demo", true);
    for (const RechazoPregunta& r : simulado.rechazos) {
        ADD_FAILURE() << r.linea << ": " << r.motivo.toStdString();
    }

    Entorno demo;
    // A separate environment gets the whole demo program, so the checks below read the bank it
    // installs.
    ASSERT_TRUE(PreparaDemoPrograma(demo.conexion(), *demo.reloj));
    int conImagen = 0;
    for (const GrupoExamen grupo : GruposExamen()) {
        const auto preguntas = PreguntasActivas(demo.conexion(), grupo);
        const ReglasExamen reglas = LeeReglas(demo.conexion(), grupo);
        const auto dobles = std::count_if(preguntas.begin(), preguntas.end(), [](const auto& p) { return p.doble; });
        // Each group needs enough questions in all, enough double ones, and enough single ones to
        // meet its rules' counts.
        EXPECT_GE(int(preguntas.size()), reglas.preguntas) << NombreGrupo(grupo).toStdString();
        EXPECT_GE(int(dobles), reglas.dobles) << NombreGrupo(grupo).toStdString();
        EXPECT_GE(int(preguntas.size()) - int(dobles), reglas.preguntas - reglas.dobles)
            << NombreGrupo(grupo).toStdString();
        for (const PreguntaExamen& p : preguntas) {
            if (!p.nombreImagen.isEmpty()) {
                ++conImagen;
                // Every question that names a picture must decode from its stored bytes.
                EXPECT_FALSE(QImage::fromData(LeePregunta(demo.conexion(), p.codigo, p.version)->imagen).isNull());
            }
        }
    }
    EXPECT_GE(conImagen, 3);
    // A second preparation of the demo returns false.
    EXPECT_FALSE(PreparaDemoPrograma(demo.conexion(), *demo.reloj));
}
