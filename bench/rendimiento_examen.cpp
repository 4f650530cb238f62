/*
 * Prepares, outside the timed part, what the theory-exam benchmark needs on the program's
 * database: a question bank, an examiner account and one applicant waiting for the exam. Each
 * function works only through the Conexion it is given and shares no state with the others. The
 * bank and the examiner are added only when missing, so repeated runs reuse them.
 */
#include "rendimiento_examen.h"

#include "cuentas/usuarios.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "demo/generador_solicitudes.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"

// The count of existing "BANCO" codes is the starting point, so codes are expected to run unbroken
// from 1: with 120 present and cantidad 200, only BANCO00121 to BANCO00200 are inserted, and with
// cantidad at or below 120 nothing is.
int PreparaBancoBench(Conexion& conexion, int cantidad)
{
    const auto activas = [&conexion] {
        return conexion.consulta(QStringLiteral("SELECT count(*) AS n FROM TPreguntasExamen WHERE Retirada = 0"))
            .valor(QStringLiteral("n"))
            .toInt();
    };
    const int hay = conexion.consulta(QStringLiteral("SELECT count(*) AS n FROM TPreguntasExamen WHERE Codigo LIKE 'BANCO%'"))
                        .valor(QStringLiteral("n"))
                        .toInt();
    std::vector<QVariantList> filas;
    for (int i = hay + 1; i <= cantidad; ++i) {
        // Row values follow the INSERT's placeholders in order. i=7 gives code BANCO00007, a
        // fourth alternative "Tocar la bocina" (7 % 4 is not zero) and correct answer 'b'. i=20
        // gives a null fourth alternative, answer 'c' and Doble 1.
        filas.push_back({QStringLiteral("BANCO%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("¿Qué debe hacer el conductor en la situación número %1?").arg(i),
                         QStringLiteral("Detenerse"), QStringLiteral("Seguir con precaución"),
                         QStringLiteral("Ceder el paso"), i % 4 ? QVariant(QStringLiteral("Tocar la bocina")) : QVariant(),
                         QString(QChar(u'a' + i % 3)), i % 10 == 0 ? 1 : 0});
    }
    // With nothing to add, no transaction is opened.
    if (!filas.empty()) {
        Transaccion t(conexion);
        conexion.ejecutaPorFila(QStringLiteral("INSERT INTO TPreguntasExamen (Codigo, Version, Texto, AlternativaA, "
                                               "AlternativaB, AlternativaC, AlternativaD, Correcta, Clases, Doble, "
                                               "Retirada) VALUES (?, 1, ?, ?, ?, ?, ?, ?, 'todas', ?, 0)"),
                                filas);
        t.confirma();
    }
    // Counted after the insert, so new rows are included, and so are active questions that are not
    // BANCO ones.
    return activas();
}

QString ExaminadorBench(Conexion& conexion)
{
    const QString usuario = QStringLiteral("examinabench");
    if (!LeeUsuario(conexion, usuario)) {
        FlagsAcceso accesos{};
        // Acceso values are shifted down by one to index the zero-based flag array; only this one
        // flag is set.
        accesos[size_t(Acceso::Examinar - 1)] = 1;
        AgregaUsuario(conexion, {usuario, QStringLiteral("Examinador del bench"), accesos},
                      QStringLiteral("clave-del-bench"));
    }
    return usuario;
}

qint64 PostulanteBench(Conexion& conexion, GeneradorSolicitudes& generador, const QString& folio)
{
    Solicitud s = generador.siguiente();
    s.actual.folio = folio;
    s.actual.fecha = QDate::currentDate();
    // Procedures are cleared first so that only "first time" remains from the generated
    // application.
    s.actual.tramites = {};
    s.actual.tramites.primeraVez = true;
    s.clases.actual = {};
    s.clases.actual[5] = true;  // B
    // Both exam results are emptied so the applicant is still waiting for the theory exam.
    s.examenes.teorico = {};
    s.examenes.practico = {};
    s.denegacion = SolicitudEnBlanco().denegacion;
    const ResultadoRegistro r = RegistroSolicitudes(conexion).registra(SolicitudParaGrabar(s));
    // Returns 0 when nothing was stored or when the stored record has no position.
    return r.grabada ? r.grabada->posicion.value_or(0) : 0;
}
