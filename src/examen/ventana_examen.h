#pragma once

#include "examen/examen.h"
#include "examen/hoja_resultado.h"
#include "shell/forma.h"

#include <QDate>
#include <QDateTime>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class VistaPregunta;

// An application of the applicant that the examiner may choose to sit.
struct SolicitudEnSala {
    qint64 posicion = 0;
    QString folio;
    QDate fecha;
    QString clases;          // as the application asks for them, "B-C"
    GrupoExamen grupo = GrupoExamen::NoProfesional;
    QString nota;            // what the examiner should know of it, such as an earlier failure
    QString impedimento;     // why it may not be sat now; empty when it may
};

// What the exam room's window asks of the sittings; the window only shows
// what it answers and forwards what the applicant and the examiner do.
// A failure is thrown (ErrorDatos, or std::exception with a text for the
// examiner), and the window says it.
class SalaExamen {
public:
    virtual ~SalaExamen() = default;
    // The examiner with their password and their name; a wrong password
    // or an account without the flag "Examinar" throws
    // std::invalid_argument with the reason.
    struct Examinador {
        QString usuario;
        QString nombre;
    };
    virtual Examinador ingresa(const QString& usuario, const QString& clave) = 0;
    // Whether `clave` is still the examiner's password, asked before the
    // examiner ends a sitting or looks at the wrong answers.
    virtual bool confirmaClave(const QString& usuario, const QString& clave) = 0;
    virtual std::vector<SolicitudEnSala> solicitudes(const QString& rut) = 0;
    // Opens a sitting for the application, or resumes the one it has open;
    // `trasladando`: also the one open on another workstation, which can no
    // longer write to it.
    virtual SesionExamen abre(const SolicitudEnSala& solicitud, bool trasladando) = 0;
    // Stores an answer as it is given, with the time left.
    virtual void responde(SesionExamen& sesion, int orden, int respuesta) = 0;
    // Stores the time left, so a resumed sitting has the time it had.
    virtual void guardaTiempo(SesionExamen& sesion) = 0;
    virtual ResultadoExamen termina(SesionExamen& sesion, EstadoSesion como) = 0;
};

// The window of the exam room's workstation, full screen and without a
// menu. The examiner logs in, gives the applicant's RUT and picks the
// application; the applicant answers one question at a time with the mouse
// or the keys (a to d or 1 to 4, arrows to move) and sees the result; the
// examiner, with their password, sees the wrong answers and prints the
// sheet. While a sitting is open nothing closes the window: only
// finishing, the time running out or the examiner end it.
class VentanaExamen : public Forma {
    Q_OBJECT
public:
    enum class Paso { Ingreso, Solicitud, Sesion, Clave, Resultado, Revision };
    // How often the time left is stored while no answer is given.
    static constexpr int SegundosEntreGuardados = 15;

    VentanaExamen(Aplicacion& app, std::shared_ptr<SalaExamen> sala);

    void Form_Load() override;
    Paso paso() const { return paso_; }
    // The clock moved: shows the time left and ends the sitting when none
    // is. The window's timer calls it every second.
    void tic();
    int segundosRestantes();
    const SesionExamen* sesion() const { return sesion_ ? &*sesion_ : nullptr; }
    HojaResultado hoja() const;

    void Cmd_Ingresar_Click();
    void Cmd_Buscar_Click();
    void Cmd_Comenzar_Click();
    std::optional<SesionExamen> abreSesion(const SolicitudEnSala& solicitud);
    void Cmd_Anterior_Click();
    void Cmd_Siguiente_Click();
    void Cmd_Terminar_Click();
    void Cmd_Examinador_Click();
    void Cmd_ConfirmaClave_Click();
    void Cmd_VolverClave_Click();
    void Cmd_Imprimir_Click();
    void Cmd_GuardarPdf_Click();
    void Cmd_NuevoExamen_Click();
    // Escape or a dialog's own rejection: refused as a close is.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    enum class ParaQue { CerrarSesion, VerRevision };

    QWidget* paginaIngreso();
    QWidget* paginaSolicitud();
    QWidget* paginaSesion();
    QWidget* paginaClave();
    QWidget* paginaResultado();
    QWidget* paginaRevision();
    void irA(Paso paso);
    bool puedeCerrar() const;
    void ajustaLetra();
    int pixelesLetra() const;
    int pixelesPregunta() const;
    void ajustaPregunta();
    void muestraPregunta();
    void elige(int alternativa);
    void mueve(int paso);
    void muestraTiempo();
    bool finaliza(EstadoSesion como);
    void ofreceDejarSesion();
    void muestraResultado();
    void muestraRevision();
    QString textoRevision() const;
    void avisa(QLabel* etiqueta, const QString& texto);

    std::shared_ptr<SalaExamen> sala_;
    Paso paso_ = Paso::Ingreso;
    ParaQue paraQue_ = ParaQue::VerRevision;
    Paso pasoAntesDeClave_ = Paso::Sesion;
    SalaExamen::Examinador examinador_;
    std::vector<SolicitudEnSala> solicitudes_;
    std::optional<SesionExamen> sesion_;
    std::optional<ResultadoExamen> resultado_;
    int actual_ = 0;
    // The time left when the window took the sitting, and when; the time
    // left now is counted from there on the application's clock.
    int segundosAlTomar_ = 0;
    QDateTime tomada_;
    QDateTime ultimoGuardado_;
    QDateTime cierreFallido_;  // when the end at the time's run out last failed
    bool ajustando_ = false;

    QStackedWidget* paginas_;
    QTimer* reloj_;
    QLineEdit* Text_Usuario;
    QLineEdit* Text_Clave;
    QLabel* Lbl_AvisoIngreso;
    QLabel* Lbl_Examinador;
    QLineEdit* Text_Rut;
    QListWidget* Lst_Solicitudes;
    QPushButton* Cmd_Comenzar;
    QLabel* Lbl_AvisoSolicitud;
    QLabel* Lbl_Tiempo;
    QLabel* Lbl_Respondidas;
    QLabel* Lbl_Numero;
    QLabel* Lbl_Nota;
    VistaPregunta* Vista;
    QPushButton* Cmd_Anterior;
    QPushButton* Cmd_Siguiente;
    QLabel* Lbl_Clave;
    QLineEdit* Text_ClaveExaminador;
    QPushButton* Cmd_ConfirmaClave;
    QLabel* Lbl_AvisoClave;
    QLabel* Lbl_Resultado;
    QLabel* Lbl_Puntos;
    QTextBrowser* Txt_Revision;
};
