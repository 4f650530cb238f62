#include "entorno.h"
#include "prueba.h"
#include "registro/form_licencia.h"
#include "datos/recordset.h"
#include "solicitud_valida.h"

#include <QPushButton>

// A print that fails on the licence form offers another printer in its own
// message, since the main menu cannot be reached while the form is open,
// and prints again on the printer chosen. The print a register offers
// needs no flag of "Imprimir": a clerk without it has no other way to
// print the application just stored.
TEST(ImpresoraFallida, ElMensajeOfreceOtraImpresoraEImprimeDeNuevo)
{
    const struct {
        const char* caso;
        bool registra;  // the print a register offers, else "Imprimir"
        Respuesta respuesta;
        bool eligeUna;  // the print dialog is accepted
        int elecciones;
        int impresos;
    } casos[] = {
        {"Imprimir, No", false, Respuesta::No, true, 0, 0},
        {"Imprimir, Sí", false, Respuesta::Si, true, 1, 1},
        {"Imprimir, Sí y diálogo cerrado", false, Respuesta::Si, false, 1, 0},
        {"Registrar sin permiso de imprimir, No", true, Respuesta::No, true, 0, 0},
        {"Registrar sin permiso de imprimir, Sí", true, Respuesta::Si, true, 1, 1},
    };
    for (const auto& caso : casos) {
        Entorno e;
        e.app().Accesos.fill(1);
        e.app().Accesos[4] = caso.registra ? 0 : 1;
        e.agregaMedico("DR. PEDRO SOTO");
        Form_Licencia& f = e.app().forma<Form_Licencia>();
        LlenaSolicitudValida(f);
        e.impresora->fallaEnLinea = 3;
        e.impresora->aceptaDialogo = caso.eligeUna;
        e.mensajes->esperaCriticos();
        if (caso.registra) {
            e.mensajes->responde(Respuesta::Si);  // print it now?
        }
        e.mensajes->responde(caso.respuesta);
        f.findChild<QPushButton*>(caso.registra ? "Cmd_Registrar" : "Cmd_Imprimir")->click();

        ASSERT_EQ(e.mensajes->cajas.size(), caso.registra ? 2u : 1u) << caso.caso;
        const auto& falla = e.mensajes->cajas.back();
        EXPECT_EQ(falla.texto, "La impresora no responde\n\n¿Desea elegir otra impresora e imprimir de nuevo?")
            << caso.caso;
        EXPECT_EQ(falla.titulo, "Error de impresión");
        EXPECT_EQ(falla.botones, Botones::SiNo);
        EXPECT_EQ(falla.icono, Icono::Critico);
        EXPECT_EQ(e.impresora->operaciones.count("elige impresora"), caso.elecciones) << caso.caso;
        EXPECT_EQ(e.impresora->documentosTerminados, caso.impresos) << caso.caso;
        EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(),
                  caso.registra ? 1 : 0);
    }
}
