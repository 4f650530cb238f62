/*
 * Builds the PostgreSQL functions through which the question bank and the exam rules change on a
 * server, and grants the clerk's group only what it may use. Each builder returns the text of one
 * PL/pgSQL function. The `Funciones` table pairs each builder with its signature and with whether
 * the group may execute it. `CreaFuncionesBanco` creates every function in that table and then
 * runs `concede`. The `Cambios*Sql` helpers give SQL expressions for the audit text. The server
 * functions and `AnotaCambioExamen` both use them, so the entry reads the same on either engine.
 */
#include "examen/banco_servidor.h"

#include "dominio/accesos.h"
#include "dominio/acciones_servidor.h"
#include "dominio/dialecto_licencias.h"
#include "cuentas/bitacora.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QStringList>

namespace {

// Every builder goes through here, so each function is handed to `FuncionDelDueno` with the
// plpgsql language.
QString funcion(const QString& firma, const QString& devuelve, const QString& cuerpo)
{
    return FuncionDelDueno(firma, devuelve, QStringLiteral("plpgsql"), cuerpo);
}

// The other three functions call this one before they write anything, so an account without the
// bank's access changes nothing and gets `insufficient_privilege`. `QString::arg` only fills `%`
// followed by a digit. The lone `%` in the message therefore survives, and RAISE fills it with
// `session_user`.
QString exigeBanco()
{
    return funcion(
        QStringLiteral("examen_exige_banco()"), QStringLiteral("void"),
        QStringLiteral("BEGIN\n"
                       "  IF NOT licencias_concedido(%1) THEN\n"
                       "    RAISE EXCEPTION 'La cuenta % no tiene el acceso %1, que se necesita para cambiar "
                       "el banco de preguntas y las reglas del examen', session_user\n"
                       "      USING ERRCODE = 'insufficient_privilege';\n"
                       "  END IF;\n"
                       "END")
            .arg(Acceso::BancoPreguntas));
}

// The advisory lock is held until the transaction ends and is keyed on the code. Two adds of the
// same code therefore run one after the other. Without it, both could read the same max and
// collide on UNIQUE (Codigo, Version). Example: a code with versions 1 and 2 gets 3; an unknown
// code gets coalesce(NULL, 0) + 1 = 1. A new version always goes in with Retirada 0. The audit
// text is built over the function's local variables.
QString agregaPregunta()
{
    return funcion(
        QStringLiteral("examen_agrega_pregunta(pregunta jsonb, imagen_ bytea)"), QStringLiteral("integer"),
        QStringLiteral(
            "DECLARE\n"
            "  codigo_ text := pregunta ->> 'codigo';\n"
            "  version_ integer;\n"
            "BEGIN\n"
            "  PERFORM examen_exige_banco();\n"
            "  PERFORM pg_advisory_xact_lock(hashtext('TPreguntasExamen ' || codigo_));\n"
            "  SELECT coalesce(max(Version), 0) + 1 INTO version_ FROM TPreguntasExamen WHERE Codigo = codigo_;\n"
            "  INSERT INTO TPreguntasExamen (Codigo, Version, Texto, AlternativaA, AlternativaB, AlternativaC,\n"
            "    AlternativaD, Correcta, Clases, Doble, NombreImagen, Imagen, Retirada, Importada)\n"
            "  VALUES (codigo_, version_, pregunta ->> 'texto', pregunta ->> 'alternativaa',\n"
            "    pregunta ->> 'alternativab', pregunta ->> 'alternativac', pregunta ->> 'alternativad',\n"
            "    pregunta ->> 'correcta', pregunta ->> 'clases', (pregunta ->> 'doble')::integer,\n"
            "    pregunta ->> 'nombreimagen', imagen_, 0, %1);\n"
            "  PERFORM licencias_anota('%2', NULL, %3);\n"
            "  RETURN version_;\n"
            "END")
            .arg(MomentoBitacoraSql(Conexion::Dialecto::PostgreSQL), AccionPreguntaExamen,
                 CambiosPreguntaSql(QStringLiteral("codigo_"), QStringLiteral("version_"))));
}

// Marks every still-active version of the code as retired, and ROW_COUNT gives how many there
// were. Retiring a code that has no active version returns 0 and writes no audit entry.
QString retiraPregunta()
{
    return funcion(
        QStringLiteral("examen_retira_pregunta(codigo_ text)"), QStringLiteral("integer"),
        QStringLiteral("DECLARE\n"
                       "  retiradas integer;\n"
                       "BEGIN\n"
                       "  PERFORM examen_exige_banco();\n"
                       "  UPDATE TPreguntasExamen SET Retirada = 1 WHERE Codigo = codigo_ AND Retirada = 0;\n"
                       "  GET DIAGNOSTICS retiradas = ROW_COUNT;\n"
                       "  IF retiradas > 0 THEN\n"
                       "    PERFORM licencias_anota('%1', NULL, %2);\n"
                       "  END IF;\n"
                       "  RETURN retiradas;\n"
                       "END")
            .arg(AccionRetiroPregunta, CambiosRetiroSql(QStringLiteral("codigo_"))));
}

// The same six names reach both the upsert and the audit expression, so both read the function's
// own arguments in the order of its signature.
QString guardaReglas()
{
    const QStringList argumentos = {QStringLiteral("grupo_"),  QStringLiteral("preguntas_"), QStringLiteral("minutos_"),
                                    QStringLiteral("puntos_"), QStringLiteral("dobles_"),    QStringLiteral("dias_")};
    return funcion(QStringLiteral("examen_guarda_reglas(grupo_ text, preguntas_ integer, minutos_ integer, "
                                  "puntos_ integer, dobles_ integer, dias_ integer)"),
                   QStringLiteral("void"),
                   QStringLiteral("BEGIN\n"
                                  "  PERFORM examen_exige_banco();\n"
                                  "  %1;\n"
                                  "  PERFORM licencias_anota('%2', NULL, %3);\n"
                                  "END")
                       .arg(GuardaReglasSql(argumentos[0], argumentos[1], argumentos[2], argumentos[3], argumentos[4],
                                            argumentos[5]),
                            AccionReglasExamen,
                            CambiosReglasSql(argumentos[0], argumentos[1], argumentos[2], argumentos[3], argumentos[4],
                                             argumentos[5])));
}

// `firma` lists only argument types. It is the form used both to create the function and in GRANT
// EXECUTE. `delFuncionario` decides whether the clerk's group gets EXECUTE. `exigeBanco` does not
// get it, since it only runs inside the other functions.
struct Funcion {
    QString (*definicion)();
    const char* firma;
    bool delFuncionario;
};
const Funcion Funciones[] = {
    {exigeBanco, "examen_exige_banco()", false},
    {agregaPregunta, "examen_agrega_pregunta(jsonb, bytea)", true},
    {retiraPregunta, "examen_retira_pregunta(text)", true},
    {guardaReglas, "examen_guarda_reglas(text, integer, integer, integer, integer, integer)", true},
};

// One list, so the REVOKE and the GRANT below always name the same four tables.
const char* const TablasExamen = "TPreguntasExamen, TReglasExamen, TSesionesExamen, TRespuestasExamen";

// Does nothing unless the server has its own accounts. It first revokes everything on the exam's
// tables from PUBLIC and from the group, then grants back only SELECT. The `{grupo}` marker is
// swapped for the quoted group name only after the whole list is built.
void concede(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion)) {
        return;
    }
    QStringList instrucciones{
        QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, {grupo}").arg(QLatin1String(TablasExamen)),
        QStringLiteral("GRANT SELECT ON %1 TO {grupo}").arg(QLatin1String(TablasExamen)),
    };
    for (const Funcion& f : Funciones) {
        if (f.delFuncionario) {
            instrucciones << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO {grupo}").arg(QLatin1String(f.firma));
        }
    }
    const QString grupo = ComoIdentificador(GrupoUsuarios(conexion));
    for (const QString& sql : instrucciones) {
        // `sql` is a const reference, so the replacement works on a copy.
        conexion.ejecuta(QString(sql).replace(QLatin1String("{grupo}"), grupo));
    }
}

}  // namespace

// Returns without touching the database when the dialect does not write through functions. Grants
// run after every function has been created, because GRANT EXECUTE needs the function to exist.
void CreaFuncionesBanco(Conexion& conexion)
{
    if (!DialectoLicencias::de(conexion).escribeConFunciones()) {
        return;
    }
    for (const Funcion& f : Funciones) {
        CreaFuncionDelDueno(conexion, f.definicion(), QLatin1String(f.firma));
    }
    concede(conexion);
}

// Example: with codigo_ = 'P001' and version_ = 3 the expression yields 'Código P001, versión 3'.
// Each value appears exactly once, in argument order.
QString CambiosPreguntaSql(const QString& codigo, const QString& version)
{
    return QStringLiteral("'Código ' || %1 || ', versión ' || %2").arg(codigo, version);
}

QString CambiosRetiroSql(const QString& codigo)
{
    return QStringLiteral("'Código ' || %1 || ', retirada del banco'").arg(codigo);
}

QString CambiosReglasSql(const QString& grupo, const QString& preguntas, const QString& minutos, const QString& puntos,
                         const QString& dobles, const QString& dias)
{
    return QStringLiteral(
               "'Grupo ' || %1 || ': ' || %2 || ' preguntas, ' || %3 || ' minutos, aprueba con ' || %4 || "
               "' puntos, ' || %5 || ' preguntas dobles, vuelve a rendir después de ' || %6 || ' días'")
        .arg(grupo, preguntas, minutos, puntos, dobles, dias);
}

// An upsert keyed on the Grupo primary key. A group that already has a row gets all five values
// replaced rather than a second row.
QString GuardaReglasSql(const QString& grupo, const QString& preguntas, const QString& minutos, const QString& puntos,
                        const QString& dobles, const QString& dias)
{
    return QStringLiteral(
               "INSERT INTO TReglasExamen (Grupo, Preguntas, Minutos, PuntosAprobar, Dobles, DiasReintento) "
               "VALUES (%1, %2, %3, %4, %5, %6) ON CONFLICT (Grupo) DO UPDATE SET "
               "Preguntas = excluded.Preguntas, Minutos = excluded.Minutos, "
               "PuntosAprobar = excluded.PuntosAprobar, Dobles = excluded.Dobles, "
               "DiasReintento = excluded.DiasReintento")
        .arg(grupo, preguntas, minutos, puntos, dobles, dias);
}

// Evaluates the audit expression in a SELECT with `valores` bound, so the text matches what the
// server functions would have written. The result is then stored through `AnotaBitacora`.
void AnotaCambioExamen(Conexion& conexion, const QString& usuario, const QString& accion, const QString& cambios,
                       const QVariantList& valores)
{
    const QString texto = conexion.consulta(QStringLiteral("SELECT %1 AS Cambios").arg(cambios), valores)
                              .texto(QStringLiteral("Cambios"));
    AnotaBitacora(conexion, usuario, accion, {}, texto);
}
