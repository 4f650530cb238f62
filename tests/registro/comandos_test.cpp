/*
 * Drives the licence form through its buttons against a real database and checks what each command
 * stores, refuses, asks and prints. SetUp grants every access, adds a doctor, takes the form from
 * the application and fills it with a valid application. pulsa clicks a named button, and
 * pulsaYResponde queues the answer to the print question before the click, because the question is
 * asked during the click. fila, filas and campos read back the stored row, the row count and every
 * field the form shows, so typed, stored and reloaded values can be compared. The tests also cover
 * a second connection acting as another station, a write forced to fail by a trigger, the
 * signature panel, FechaActual1, and the audit log read as text, CSV and spreadsheet.
 */
#include "planilla.h"
#include <QDir>
#include "entorno.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/grilla.h"
#include "prueba.h"
#include "registro/campos_licencia.h"
#include "registro/comando_bitacora.h"
#include "cuentas/bitacora.h"
#include "cuentas/cuentas_servidor.h"
#include "dominio/columnas_licencia.h"
#include "registro/form_licencia.h"
#include "plataforma/caja_fecha.h"
#include "dominio/clave_fecha.h"
#include "dominio/repositorio_solicitudes.h"
#include "datos/recordset.h"
#include "linea_comandos.h"
#include "solicitud_valida.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

namespace {

// The message texts are compared exactly, including the two spaces before the angle bracket.
const QString FolioYaRegistrado =
    "El número de folio actual ya se encuentra registrado  <Especie Valorada Número>";
const QString FolioNoRegistrado =
    "El número de folio actual no se encuentra registrado  <Especie Valorada Número>";
const QString PreguntaRegistro = "Licencia ha sido registrada, desea imprimir ahora ?";
const QString PreguntaModificacion = "Licencia ha sido modificada, desea imprimir ahora ?";

class Comandos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Filling Accesos with 1 grants every access, so no button is blocked by permissions.
        e.app().Accesos.fill(1);
        e.agregaMedico("DR. PEDRO SOTO");
        // The form belongs to the application inside e and stays valid while the fixture lives.
        f = &e.app().forma<Form_Licencia>();
        LlenaSolicitudValida(*f);
    }

    // findChild returns null for an unknown name and the click then crashes, so names must match
    // the form's object names.
    void pulsa(const char* boton) { f->findChild<QPushButton*>(boton)->click(); }
    // Presses a storing command that asks to print, answering `respuesta`.
    void pulsaYResponde(const char* boton, Respuesta respuesta)
    {
        // The answer must be queued first: the question box opens inside the click and takes the
        // next queued answer.
        e.mensajes->responde(respuesta);
        pulsa(boton);
    }

    Recordset fila(const QString& folio)
    {
        // The folio is bound as a parameter, so folios containing quotes need no escaping.
        return e.conexion().consulta("SELECT * FROM TLicencias WHERE FolioActual = ?", {folio});
    }
    int filas() { return e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(); }

    // What every field of the form shows.
    std::map<QString, QString> campos()
    {
        // Keyed by control name; std::map keeps the keys sorted, so two snapshots compare field by
        // field.
        std::map<QString, QString> valores;
        for (const CampoLicencia& c : CamposLicencia) {
            // Each control listed in CamposLicencia is read as text, whatever its widget type.
            valores[c.control] = TextoDelControl(f->findChild<QWidget*>(c.control));
        }
        return valores;
    }

    // Loads the stored row of `folio` as a click on its grid row does.
    void carga(const QString& folio) { ASSERT_TRUE(f->CargaFolio(folio)) << folio.toStdString(); }

    Entorno e;
    Form_Licencia* f = nullptr;
};

}  // namespace

TEST_F(Comandos, RegistrarGuardaLaSolicitudComoSeDigitoYLaVuelveACargarIgual)
{
    // Quotes and an apostrophe, which would break a query built by pasting text.
    f->texto("Text_Nombres").setText("JOSÉ O'NEILL \"PEPE\"");
    // Percent, backslash and underscore, the LIKE wildcards and an escape character; all must be
    // stored as typed.
    f->texto("Text_Domicilio").setText("PJE. ÑUÑOA 50% \\ 2_B");
    f->casilla("Chk_D").setChecked(true);
    f->lista("Cbo_ProfesionalMedico").fijaTexto("DR. PEDRO SOTO");
    const auto digitados = campos();
    // Answering No to the print question stores the row without printing, as documentosTerminados
    // stays 0 below.
    pulsaYResponde("Cmd_Registrar", Respuesta::No);

    EXPECT_EQ(e.mensajes->textos(), QStringList({PreguntaRegistro}));
    EXPECT_EQ(e.impresora->documentosTerminados, 0);
    EXPECT_EQ(f->Label_Aviso().text(), "Indefinido");
    Recordset r = fila("CA04354520");
    ASSERT_FALSE(r.eof());
    // These columns are computed by the form, not typed. Checking Chk_D gives LicActual "B-D" from
    // LicAnterior "B", D01 and d10 are blank 20-character reasons, and FechaActual1 repeats
    // FechaActual with slashes instead of dashes.
    const std::map<QString, QString> derivados = {
        {"Estado", "Ok"},        {"LicActual", "B-D"}, {"LicAnterior", "B"},
        {"ExamenMedico", "Si"},  {"Denegada", "no"},    {"D01", QString(20, ' ')},
        {"d10", QString(20, ' ')}, {"Duracion", ""},    {"CorrNoDonante", ""},
        {"Perimetria", ""},      {"FechaActual", "10-12-2026"}, {"FechaActual1", "10/12/2026"},
    };
    for (const auto& [columna, valor] : derivados) {
        EXPECT_EQ(r.texto(columna), valor) << columna.toStdString();
    }
    // A blank non-donor number is not stored; the box shows "." instead.
    EXPECT_EQ(f->texto("Text_CorrNoDonante").text(), ".");

    // Reloading must give back every typed value. The non-donor box shows "." after the store, so
    // it is set back to the typed value before the comparison.
    carga("CA04354520");
    auto cargados = campos();
    cargados["Text_CorrNoDonante"] = digitados.at("Text_CorrNoDonante");
    for (const auto& [control, valor] : digitados) {
        EXPECT_EQ(cargados[control], valor) << control.toStdString();
    }
}

TEST_F(Comandos, UnFolioRegistradoEnCualquierEstadoSeRechaza)
{
    int n = 0;
    // The four states each get their own folio, F-1 to F-4, so every one is checked against a
    // fresh row.
    for (const char* estado : {"Ok", "Reprobado", "Anulado", "Eliminado"}) {
        const QString folio = QString("F-%1").arg(++n);
        e.agregaLicencia({{"FolioActual", folio}, {"Estado", estado}, {"Nombres", "ANTES"}});
        f->texto("Text_FolioActual").setText(folio);
        e.mensajes->cajas.clear();
        pulsa("Cmd_Registrar");
        // Exactly one error box per press, and the stored row keeps its earlier name.
        ASSERT_EQ(e.mensajes->cajas.size(), 1u) << estado;
        EXPECT_EQ(e.mensajes->cajas[0].texto, FolioYaRegistrado);
        EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en Especie Valorada Número");
        EXPECT_EQ(fila(folio).texto("Nombres"), "ANTES");
    }
    // Four rows, one per state: no press added a row.
    EXPECT_EQ(filas(), 4);
}

TEST_F(Comandos, ModificarAnularYEliminarUnFolioQueNoExiste)
{
    // The valid filled form carries a folio not in the database, so all three commands must refuse
    // it and leave the state label undefined.
    for (const char* boton : {"Cmd_Modificar", "Cmd_Anular", "Cmd_Eliminar"}) {
        e.mensajes->cajas.clear();
        pulsa(boton);
        EXPECT_EQ(e.mensajes->textos(), QStringList({FolioNoRegistrado})) << boton;
        EXPECT_EQ(f->Label_Aviso().text(), "Indefinido");
    }
    EXPECT_EQ(filas(), 0);
}

TEST_F(Comandos, AnularYEliminarSoloMarcanElEstadoYModificarLoRecalcula)
{
    // The denial reaches the form through its hand-over, as from the denial detail. The reason is
    // padded to 20 characters, the width of the stored column.
    Denegacion denegacion = f->solicitudEntregada().denegacion;
    denegacion.denegada = "si";
    denegacion.razones[0] = "A1" + QString(18, ' ');
    f->devuelveDenegacion(denegacion);
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    // The same row is annulled and then eliminated. The form is refilled before each press because
    // the previous command clears it.
    for (const auto& [boton, estado] : {std::pair{"Cmd_Anular", "Anulado"}, {"Cmd_Eliminar", "Eliminado"}}) {
        LlenaSolicitudValida(*f);
        pulsa(boton);
        Recordset r = fila("CA04354520");
        for (const char* columna : {"Estado", "LicActual", "LicAnterior"}) {
            // All three columns take the state word; denial, reason and name stay as stored, so
            // these commands only mark the row.
            EXPECT_EQ(r.texto(columna), estado) << columna;
        }
        EXPECT_EQ(r.texto("Denegada"), "si");
        EXPECT_EQ(r.texto("D01"), "A1" + QString(18, ' '));
        EXPECT_EQ(r.texto("Nombres"), "JUAN");
        // The form is cleared for the next application.
        EXPECT_EQ(f->texto("Text_FolioActual").text(), "");
        EXPECT_EQ(f->Label_Aviso().text(), "Indefinido");
    }
    // Modify makes it an application again, with its state recomputed.
    carga("CA04354520");
    // Unchecking the theory exam makes the check ask a question. That answer (Si) is queued before
    // the No for the print question, because the two questions come in that order.
    f->casilla("Chk_Teorico").setChecked(false);
    e.mensajes->responde(Respuesta::Si);  // the check's question about the failed exam
    pulsaYResponde("Cmd_Modificar", Respuesta::No);
    Recordset r = fila("CA04354520");
    // With theory failed, the state becomes Reprobado and LicActual falls back to "B". The denial
    // survives, and the row is updated rather than duplicated.
    EXPECT_EQ(r.texto("Estado"), "Reprobado");
    EXPECT_EQ(r.texto("LicActual"), "B");
    EXPECT_EQ(r.texto("Denegada"), "si");
    EXPECT_EQ(filas(), 1);
}

TEST_F(Comandos, SiALaPreguntaImprimeYNoNoImprime)
{
    // Si prints once. The No on the modify prints nothing, and both questions were asked in order.
    pulsaYResponde("Cmd_Registrar", Respuesta::Si);
    EXPECT_EQ(e.impresora->documentosTerminados, 1);
    pulsaYResponde("Cmd_Modificar", Respuesta::No);
    EXPECT_EQ(e.impresora->documentosTerminados, 1);
    EXPECT_EQ(e.mensajes->textos(), QStringList({PreguntaRegistro, PreguntaModificacion}));
    // A printer that fails leaves the stored row as written, and the state
    // label undefined as after every store.
    carga("CA04354520");
    ASSERT_EQ(f->Label_Aviso().text(), "Estado Licencia Ok");
    // The recording printer fails on its second line, so the print breaks after the row is stored.
    e.impresora->fallaEnLinea = 2;
    // The error box raised by the failed print is expected here.
    e.mensajes->esperaCriticos();
    f->texto("Text_Nombres").setText("PEDRO");
    // Si answers the modify's print question so that the failing print starts. The No queued next
    // answers the question the comment on the following line describes.
    e.mensajes->responde(Respuesta::Si);
    pulsaYResponde("Cmd_Modificar", Respuesta::No);  // no other printer
    // The modify is kept despite the failed print.
    EXPECT_EQ(fila("CA04354520").texto("Nombres"), "PEDRO");
    EXPECT_EQ(f->Label_Aviso().text(), "Indefinido");
}

TEST_F(Comandos, UnaSolicitudNuevaNoTomaLosExamenesNiLaDenegacionDeOtraFila)
{
    f->texto("Text_FolioActual").setText("OTRA");
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    // Written straight to every row, behind the form, to give the stored application exam and
    // denial values the form never set.
    e.conexion().ejecuta("UPDATE TLicencias SET Denegada = 'si', D04 = ?, Duracion = '030', "
                         "Perimetria = 'R'", {"A2        B         "});
    // Registering the loaded application under a new folio copies its values.
    carga("OTRA");
    f->texto("Text_FolioActual").setText("COPIA");
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    // A loaded application registered under a new folio carries the loaded row's denial and exam
    // values.
    EXPECT_EQ(fila("COPIA").texto("Denegada"), "si");
    EXPECT_EQ(fila("COPIA").texto("Perimetria"), "R");

    // After "Limpiar Campos" the new application starts blank.
    LlenaSolicitudValida(*f);
    f->texto("Text_FolioActual").setText("NUEVA");
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    Recordset r = fila("NUEVA");
    // The default values: denial "no", a 20-space reason and empty duration and perimetry.
    EXPECT_EQ(r.texto("Denegada"), "no");
    EXPECT_EQ(r.texto("D04"), QString(20, ' '));
    EXPECT_EQ(r.texto("Duracion"), "");
    EXPECT_EQ(r.texto("Perimetria"), "");
}

TEST_F(Comandos, UnFolioQueOtraEstacionRegistroRecienSeRechaza)
{
    // A second connection to the same data source acts as another station.
    const auto otra = Conexion::abre(e.origen());
    otra->ejecuta("INSERT INTO TLicencias (FolioActual, Nombres) VALUES (?, ?)", {"CA04354520", "OTRA"});
    // The form's own check would find it; the unique folio refuses it even
    // when it arrives between the check and the insert.
    Solicitud mia;
    mia.actual.folio = "CA04354520";
    mia.solicitante.nombres = "MIA";
    // The repository refuses the duplicate folio by returning false; it neither adds a row nor
    // overwrites the other station's name.
    EXPECT_FALSE(RepositorioSolicitudes(e.conexion()).inserta(mia));
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(fila("CA04354520").texto("Nombres"), "OTRA");
}

TEST_F(Comandos, UnaEscrituraQueFallaNoDejaNadaEscrito)
{
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    // SQLite can raise from a trigger body directly; PostgreSQL needs the trigger function created
    // first. Either way every UPDATE of TLicencias fails with the same text.
    if (e.conexion().dialecto() == Conexion::Dialecto::SQLite) {
        e.conexion().ejecuta("CREATE TRIGGER falla BEFORE UPDATE ON TLicencias "
                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    } else {
        e.conexion().ejecuta("CREATE FUNCTION falla() RETURNS trigger AS $$ BEGIN "
                             "RAISE EXCEPTION 'disco lleno'; END $$ LANGUAGE plpgsql");
        e.conexion().ejecuta("CREATE TRIGGER falla BEFORE UPDATE ON TLicencias "
                             "FOR EACH ROW EXECUTE FUNCTION falla()");
    }
    f->texto("Text_Nombres").setText("CAMBIADO");
    e.mensajes->cajas.clear();
    e.mensajes->esperaCriticos();
    pulsa("Cmd_Modificar");
    // One database error box carries the trigger's message, and the stored name is unchanged.
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en la base de datos");
    EXPECT_TRUE(e.mensajes->cajas[0].texto.contains("disco lleno"));
    EXPECT_EQ(fila("CA04354520").texto("Nombres"), "JUAN");
    if (e.conexion().dialecto() != Conexion::Dialecto::SQLite) {
        // CASCADE also drops the trigger that depends on the function.
        e.conexion().ejecuta("DROP FUNCTION falla() CASCADE");
    }
}

TEST_F(Comandos, PanelDeFirma)
{
    auto& panel = *f->findChild<QGroupBox*>("FrmFirma");
    auto& texto = f->texto("TextFirma");
    const auto firmaGuardada = [&] {
        // Reads the signer of the lowest Id, the first TJefe row.
        return e.conexion().consulta("SELECT Usuario FROM TJefe ORDER BY Id").texto("Usuario");
    };
    // An empty TJefe gets its first row.
    pulsa("Cmd_Firma");
    EXPECT_FALSE(panel.isHidden());
    // An empty TJefe shows a dot padded to 25 characters. A blank entry is stored as that same
    // placeholder.
    EXPECT_EQ(texto.text(), "." + QString(24, ' '));
    texto.setText("  ");
    pulsa("Cmd_FrmAceptar");
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(firmaGuardada(), "." + QString(24, ' '));

    pulsa("Cmd_Firma");
    texto.setText("ANA ROJAS");
    pulsa("Cmd_FrmAceptar");
    // The name is stored padded to 25 characters and also taken up by the application's FirmaJefe.
    EXPECT_EQ(firmaGuardada(), QString("ANA ROJAS").leftJustified(25));
    EXPECT_EQ(e.app().FirmaJefe.texto(), QString("ANA ROJAS").leftJustified(25));
    // The second accept updates the existing row instead of adding one.
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TJefe").valor("n").toInt(), 1);

    // "Salir" changes nothing.
    pulsa("Cmd_Firma");
    texto.setText("OTRO");
    pulsa("Cmd_FrmSalir");
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(firmaGuardada(), QString("ANA ROJAS").leftJustified(25));

    // The new signer is on the next print.
    pulsaYResponde("Cmd_Registrar", Respuesta::Si);
    // Some printed line must contain the new signer.
    bool firmada = false;
    for (const auto& t : e.impresora->textos) {
        firmada = firmada || t.texto.contains("ANA ROJAS");
    }
    EXPECT_TRUE(firmada);
}

TEST_F(Comandos, UnCambioDeOtraEstacionNoSeSobrescribe)
{
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    const auto otra = Conexion::abre(e.origen());
    // For each command the row is loaded, then changed by the other connection. The press must be
    // refused and leave the other station's name and the state "Ok".
    for (const char* boton : {"Cmd_Modificar", "Cmd_Anular", "Cmd_Eliminar"}) {
        carga("CA04354520");
        otra->ejecuta("UPDATE TLicencias SET Nombres = ? WHERE FolioActual = ?",
                      {QString("DE OTRA %1").arg(boton), "CA04354520"});
        e.mensajes->cajas.clear();
        pulsa(boton);
        EXPECT_EQ(e.mensajes->textos(),
                  QStringList({"La solicitud fue modificada en otra estación; cárguela de nuevo antes "
                               "de modificarla"}))
            << boton;
        Recordset r = fila("CA04354520");
        EXPECT_EQ(r.texto("Nombres"), QString("DE OTRA %1").arg(boton));
        EXPECT_EQ(r.texto("Estado"), "Ok");
    }
    // The listing form's own column is no change of the application.
    carga("CA04354520");
    // A change to FechaActual1 alone by another connection does not block the modify: its print
    // question is the only message.
    otra->ejecuta("UPDATE TLicencias SET FechaActual1 = '10/12/2026'");
    e.mensajes->cajas.clear();
    pulsaYResponde("Cmd_Modificar", Respuesta::No);
    EXPECT_EQ(e.mensajes->textos(), QStringList({PreguntaModificacion}));
    // Loaded again, the change is the form's own: it may be overwritten,
    // twice in a row, also after the exam detail wrote the hand-over row.
    carga("CA04354520");
    // The exam detail writes its values through devuelvePruebas. After that, two modifies in a row
    // succeed, and the first exam value ends up stored as Perimetria.
    Pruebas pruebas = f->solicitudEntregada().pruebas;
    pruebas[0] = "A";
    f->devuelvePruebas(pruebas, f->casilla("Chk_Medico").isChecked());
    pulsaYResponde("Cmd_Modificar", Respuesta::No);
    f->texto("Text_Nombres").setText("SEGUNDA");
    pulsaYResponde("Cmd_Modificar", Respuesta::No);
    EXPECT_EQ(fila("CA04354520").texto("Nombres"), "SEGUNDA");
    EXPECT_EQ(fila("CA04354520").texto("Perimetria"), "A");
}

// What the clerks store leaves nothing for the statistics to normalise.
TEST_F(Comandos, FechaActual1SigueALaFechaDeLaSolicitudAlRegistrarYModificar)
{
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    // Registering stores FechaActual1 as the application's date with slashes; changing the date
    // and modifying rewrites both columns.
    EXPECT_EQ(fila("CA04354520").texto("FechaActual1"), "10/12/2026");
    carga("CA04354520");
    f->fecha("DTP_FechaOtorgaActual").setDate(QDate(2010, 3, 5));
    pulsaYResponde("Cmd_Modificar", Respuesta::No);
    EXPECT_EQ(fila("CA04354520").texto("FechaActual"), "05-03-2010");
    EXPECT_EQ(fila("CA04354520").texto("FechaActual1"), "05/03/2010");
    // FechaActual1PendienteSql selects rows whose FechaActual1 still needs normalising; none may
    // be left.
    EXPECT_EQ(e.conexion()
                  .consulta("SELECT count(*) AS n FROM TLicencias WHERE " + FechaActual1PendienteSql())
                  .valor("n")
                  .toInt(),
              0);
}

TEST_F(Comandos, LaBitacoraAnotaCadaCambioEnSuTransaccion)
{
    // Sets the current user that the log records for the changes on an SQLite file.
    e.app().UsuarioActual.asigna("ana");
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    carga("CA04354520");
    f->texto("Text_Nombres").setText("JOSÉ O'NEILL");
    pulsaYResponde("Cmd_Modificar", Respuesta::No);
    pulsa("Cmd_Anular");
    // A refused register leaves no entry.
    LlenaSolicitudValida(*f);
    // This register is refused, since the folio already exists, and adds no entry. The signature
    // change then adds the Firma entry.
    pulsa("Cmd_Registrar");
    pulsa("Cmd_Firma");
    f->texto("TextFirma").setText("ANA ROJAS");
    pulsa("Cmd_FrmAceptar");

    // The database stamps each entry: its clock, and on a server the
    // session's own account.
    const QString hoy = QDate::currentDate().toString("dd-MM-yyyy");
    // On a server the log takes the session's own account, read here with session_user; otherwise
    // it takes the application's user.
    const QString usuario = CuentasDelServidor(e.conexion())
                                ? e.conexion().consulta("SELECT session_user AS u").texto("u")
                                : QString("ana");
    const ResultadoComando todo =
        EjecutaComando(ComandoBitacora, {"bitacora", "--formato", "csv"}, e.origen());
    ASSERT_EQ(todo.estado, 0) << todo.error.toStdString();
    QStringList lineas = todo.salida.split('\n', Qt::SkipEmptyParts);
    // Header plus four entries, where the annulment's three changes share one quoted CSV cell
    // across three lines: 1 + 1 + 1 + 3 + 1 = 7.
    ASSERT_EQ(lineas.size(), 7) << todo.salida.toStdString();  // the annulment's three changes, three lines
    EXPECT_EQ(lineas[0], "Momento,Estacion,Usuario,Accion,Folio,Cambios");
    EXPECT_TRUE(lineas[1].startsWith(hoy + " ")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[1].endsWith("," + usuario + ",Registrar,CA04354520,")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[2].endsWith("," + usuario + ",Modificar,CA04354520,Nombres: «JUAN» → «JOSÉ O'NEILL»"))
        << lineas[2].toStdString();
    EXPECT_TRUE(lineas[3].contains(",Anular,CA04354520,\"Estado: «Ok» → «Anulado»")) << lineas[3].toStdString();
    EXPECT_EQ(lineas[4], "LicActual: «B» → «Anulado»");
    EXPECT_EQ(lineas[5], "LicAnterior: «B» → «Anulado»\"");
    EXPECT_TRUE(lineas[6].contains("," + usuario + ",Firma,,Usuario: «")) << lineas[6].toStdString();

    // The same entries in a spreadsheet: the moment as a date and time, the
    // changes of one entry in one cell.
    const QString planilla = QDir(e.carpeta()).filePath("bitacora.xlsx");
    ASSERT_EQ(EjecutaComando(ComandoBitacora, {"bitacora", "--formato", "xlsx", "--salida", planilla}, e.origen()).estado, 0);
    const PlanillaLeida leida = LeePlanilla(planilla);
    ASSERT_TRUE(leida.error.isEmpty()) << leida.error.toStdString();
    EXPECT_EQ(leida.hojas, QStringList{"Bitácora"});
    ASSERT_EQ(leida.filas.size(), 5);
    // A header and four rows. The "f:" prefix marks a date-time cell and "t:" a text cell, and the
    // annulment's three changes sit in one cell joined by newlines.
    EXPECT_EQ(leida.filas[1][0], "f:" + lineas[1].section(',', 0, 0));
    EXPECT_EQ(leida.filas[3][5], "t:Estado: «Ok» → «Anulado»\nLicActual: «B» → «Anulado»\nLicAnterior: «B» → «Anulado»");
    // pdf is not a format of the log command, which exits with status 2.
    EXPECT_EQ(EjecutaComando(ComandoBitacora, {"bitacora", "--formato", "pdf"}, e.origen()).estado, 2);

    const ResultadoComando porFolio = EjecutaComando(
        ComandoBitacora, {"bitacora", "--folio", "CA04354520", "--desde", hoy, "--hasta", hoy}, e.origen());
    // Filtered by folio and today's dates, only the register, modify and annul entries remain; the
    // signature has no folio.
    EXPECT_EQ(porFolio.salida.count("CA04354520"), 3) << porFolio.salida.toStdString();
    EXPECT_TRUE(porFolio.salida.contains("    Nombres: «JUAN» → «JOSÉ O'NEILL»\n"));
    // A start date of tomorrow lists nothing, and an impossible date fails with status 2.
    EXPECT_EQ(EjecutaComando(ComandoBitacora, {"bitacora", "--desde", QDate::currentDate().addDays(1).toString("dd-MM-yyyy")},
                             e.origen())
                  .salida,
              "");
    EXPECT_EQ(EjecutaComando(ComandoBitacora, {"bitacora", "--desde", "31-02-2026"}, e.origen()).estado, 2);
}

// What an entry holds reaches its reader's terminal, file or spreadsheet
// only as text: an escape sequence, a bell or a mark that turns the text's
// direction is shown by its code, never acted on.
TEST_F(Comandos, LaBitacoraMuestraLosCaracteresDeControlPorSuCodigo)
{
    // An entry is written with an escape sequence, a bell, a next-line mark and a
    // direction-override mark in its folio and changes.
    AnotaBitacora(e.conexion(), "ana", "Eliminar", "CA04354520\x1b[8m",
                  QString::fromUtf8("Nombres: «\x1b[8mOCULTO» → «\u202eX»\nEstado: «\x07\u0085»"));
    const QString folio = "CA04354520\\x1b[8m";
    const QString cambio = QString::fromUtf8("Nombres: «\\x1b[8mOCULTO» → «\\u202eX»");
    const QString estado = QString::fromUtf8("Estado: «\\x07\\x85»");
    // An empty list gives the default text format; the same checks run on CSV.
    for (const QStringList& formato : {QStringList{}, QStringList{"--formato", "csv"}}) {
        SCOPED_TRACE(formato.join(' ').toStdString());
        const ResultadoComando r = EjecutaComando(ComandoBitacora, QStringList{"bitacora"} + formato, e.origen());
        ASSERT_EQ(r.estado, 0) << r.error.toStdString();
        for (const QChar oculto : {QChar(0x1b), QChar(0x07), QChar(0x85), QChar(0x202e)}) {
            EXPECT_FALSE(r.salida.contains(oculto)) << r.salida.toStdString();
        }
        for (const QString& visible : {folio, cambio, estado}) {
            EXPECT_TRUE(r.salida.contains(visible)) << visible.toStdString() << "\n" << r.salida.toStdString();
        }
    }
    const QString planilla = QDir(e.carpeta()).filePath("bitacora.xlsx");
    ASSERT_EQ(EjecutaComando(ComandoBitacora, {"bitacora", "--formato", "xlsx", "--salida", planilla}, e.origen()).estado,
              0);
    const PlanillaLeida leida = LeePlanilla(planilla);
    ASSERT_EQ(leida.filas.size(), 2);
    // The spreadsheet cells hold the same escaped text.
    EXPECT_EQ(leida.filas[1][4], "t:" + folio);
    EXPECT_EQ(leida.filas[1][5], "t:" + cambio + "\n" + estado);
}

TEST_F(Comandos, OtroProgramaQueCambiaElRegistroQuedaEnLaBitacora)
{
    pulsaYResponde("Cmd_Registrar", Respuesta::No);
    // With no current user, the update below stands for a change made by another program.
    e.app().UsuarioActual.asigna("");
    e.conexion().ejecuta("UPDATE TLicencias SET Nombres = 'PEDRO' WHERE FolioActual = 'CA04354520'");
    // The statistics' rewrite of FechaActual1 alone is no change of the application.
    e.conexion().ejecuta("UPDATE TLicencias SET FechaActual1 = 'x' WHERE FolioActual = 'CA04354520'");
    QStringList entradas;
    LeeBitacora(e.conexion(), {}, {}, "CA04354520",
                [&](const EntradaBitacora& entrada) { entradas << entrada.accion + ": " + entrada.cambios; });
    // The other program's name change is logged as a Modificar with its old and new value; the
    // FechaActual1 rewrite adds nothing.
    EXPECT_EQ(entradas, QStringList({"Registrar: ", "Modificar: Nombres: «JUAN» → «PEDRO»"}));
}

TEST_F(Comandos, SinBitacoraNoSeGuardaLaSolicitud)
{
    // With the log table gone, the register cannot write its entry and the application is not
    // stored either.
    e.conexion().ejecuta("DROP TABLE TBitacora");
    e.mensajes->esperaCriticos();
    pulsa("Cmd_Registrar");
    EXPECT_EQ(filas(), 0);
}

TEST_F(Comandos, UnaFechaQueNoSePuedeLeerNoSeGuardaNiSeImprimeComoOtra)
{
    CajaFecha& nacimiento = f->fecha("DTP_FechaNacimiento");
    const QDate antes = nacimiento.date();
    nacimiento.selectAll();
    // An impossible date typed into the birth date box.
    QTest::keyClicks(&nacimiento, "31-02-1990");
    const QString aviso =
        "Fecha nacimiento (Datos Personales): «31-02-1990» no es una fecha: escríbala como DD-MM-AAAA, por "
        "ejemplo 15-05-2011.";
    pulsa("Cmd_Registrar");
    pulsa("Cmd_Imprimir");
    // Registering and printing each show the same warning, naming the field and the expected
    // format. Nothing is stored, no preview opens, and the box keeps the typed text while its date
    // stays the earlier one.
    EXPECT_EQ(e.mensajes->textos(), QStringList({aviso, aviso}));
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(nacimiento.date(), antes);
    EXPECT_EQ(nacimiento.text(), "31-02-1990");
    EXPECT_EQ(e.impresora->vistasPrevias, 0);
}
