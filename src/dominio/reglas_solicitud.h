#pragma once

#include "dominio/solicitud.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// Value vocabularies of a licence application, in list order.
namespace Vocabulario {
inline const QStringList Estudios = {
    QStringLiteral("S/Certif. X Control"), QStringLiteral("Básica completa"),
    QStringLiteral("1º Medio"),            QStringLiteral("2º Medio"),
    QStringLiteral("3º Medio"),            QStringLiteral("4º Medio"),
    QStringLiteral("Estudiante"),          QStringLiteral("Técnica incompleta"),
    QStringLiteral("Técnica completa"),    QStringLiteral("Superior completa"),
    QStringLiteral("Superior incompleta")};
inline const QStringList Sexo = {QStringLiteral("Femenino"), QStringLiteral("Masculino")};
inline const QStringList Antecedentes = {QStringLiteral("Si"), QStringLiteral("No")};
inline const QStringList Donante = {QStringLiteral("No"), QStringLiteral("Si")};
inline const QStringList EntregaLicencia = {QStringLiteral("Entregada"),
                                            QStringLiteral("Extraviada"),
                                            QStringLiteral("Primera vez")};
inline const QStringList Restricciones = {
    QStringLiteral("(1)  Debe usar lentes y/o contacto"), QStringLiteral("(2)  Debe usar audífonos"),
    QStringLiteral("(3)  Solo conducción diurna"),
    QStringLiteral("(4)  Conducir vehículo especial para lisiado"), QStringLiteral("(5)  Otros")};
inline const QString FormatoRestricciones =
    QStringLiteral("Formato Ej.  1-2   ó   3   ó   1-2-3-4   ó   5");
}  // namespace Vocabulario

// The states of an application.
namespace Estados {
inline const QString Ok = QStringLiteral("Ok");
inline const QString Reprobado = QStringLiteral("Reprobado");
inline const QString Anulado = QStringLiteral("Anulado");
inline const QString Eliminado = QStringLiteral("Eliminado");
}  // namespace Estados

// Yes/no columns hold "Si" or "No"; only the exact "Si" counts as yes.
inline QString SiNo(bool valor) { return valor ? QStringLiteral("Si") : QStringLiteral("No"); }
inline bool EsSi(const QString& texto) { return texto == QLatin1String("Si"); }

// The summary of the classes granted now, such as "A1-B" or "B-C-A2ant";
// a single blank when no class is marked.
QString LicActual(const ClasesLicencia& clases);
// The same for the previous licence, whose former-scheme classes read
// "A1P" and "A2P".
QString LicAnterior(const ClasesLicencia& clases);

// "Ok", or "Reprobado" when the medical exam failed, or when the theory or
// practical exam failed on a request that grants a class (first licence,
// change or extension of class).
QString EstadoSolicitud(bool medico, bool teorico, bool practico, bool solicitudOtorgaClase);

// What an exam column and its examiner column store. On a control exam a
// theory or practical exam that was not marked passed is stored as passed
// by "Control".
struct ExamenGrabado {
    QString aprobado;
    QString profesional;
};
ExamenGrabado ExamenConControl(bool examenControl, bool marcado, const QString& profesional);

// A new application: no test result, no denial reason, "no" denial and no
// duration.
Solicitud SolicitudEnBlanco();

// What the record write derives from the application as the clerk filled
// it in: its state, the summaries of its classes, the exams a control exam
// passes, the medical examiner cut to the column's width, the denial marker
// trimmed.
constexpr int LargoProfesionalMedico = 23;
Solicitud SolicitudParaGrabar(Solicitud solicitud);

// The nine characters of a masked RUT text that carry its digits and check
// character (places 1-2, 4-6, 8-10 and 12), without "." and "-".
QString DigitosRut(const QString& rut);

// The modulo-11 check character of a RUT's number: a digit or "K".
QChar DigitoVerificador(qint64 numero);
// Whether the check character of a masked RUT text (in either case) is the
// one its eight digits give.
bool RutConcuerda(const QString& rut);

// Completed years of age on `hoy`: a birthday later in the year has not
// been reached yet. Never negative.
int EdadCumplida(const QDate& nacimiento, const QDate& hoy);

// ---------------------------------------------------------------- tests

// Result codes of a psychotechnical test in the order of its three options:
// approved, failed, pending.
inline const QStringList CodigosResultado = {QStringLiteral("A"), QStringLiteral("R"),
                                             QStringLiteral("P")};

// The option a stored result selects: 0, 1 or 2 for "A", "R" or "P" after
// trimming, case counting; -1 (no option) for any other text.
int OpcionResultado(const QString& resultado);

// ---------------------------------------------------------------- denial

constexpr int NumeroClasesDenegacion = 10;
constexpr int LargoCeldaRazon = 2 * NumeroClasesDenegacion;

// The class slots of a reason, two characters each: A1 to A5, then the
// one-letter classes followed by a blank.
inline const std::array<QString, NumeroClasesDenegacion> SlotsClases = {
    QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
    QStringLiteral("A5"), QStringLiteral("B "), QStringLiteral("C "), QStringLiteral("D "),
    QStringLiteral("E "), QStringLiteral("F ")};

using ClasesDenegadas = std::array<bool, NumeroClasesDenegacion>;

// The 20 characters of a chosen reason: each slot holds its slot text when
// its class is denied, two blanks when not.
QString TextoRazon(const ClasesDenegadas& clases);
// The classes whose slot holds exactly its slot text; slots beyond the end
// of a short text hold none.
ClasesDenegadas ClasesDeRazon(const QString& razon);

// The denial with reason `razon` (1 to 10) chosen for the classes the
// application asks for anew (all it asks for when it held each before), the
// other reasons as they were.
Denegacion ConRazon(Denegacion denegacion, int razon, const Clases& clases);

// A duration in days as the box may hold it on return: blank, or one to
// three digits, with blanks around.
bool DuracionValida(const QString& texto);
// The duration as stored: trimmed, one or two digits filled with "0" on the
// left to three; other lengths as they are.
QString DuracionRellena(const QString& texto);
