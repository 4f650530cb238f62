/*
 * Defines the PostgreSQL functions through which a server stores sittings. Each one runs with the
 * owner's rights, checks the Examinar access first, and is revoked from PUBLIC; those flagged
 * delFuncionario are also granted to the users group when the accounts live on the server.
 * examen_abre stores a sitting with all its questions, and examen_retoma hands an open sitting to
 * a workstation and examiner. examen_responde stores the time left and answers only while that
 * workstation holds the sitting, and examen_termina closes it and writes the result on the
 * application. creaEnServidor is the component's version 1 step and does nothing on engines that
 * do not write through functions.
 */
#include "examen/sesion_servidor.h"

#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "dominio/accesos.h"
#include "dominio/dialecto_licencias.h"
#include "dominio/reglas_solicitud.h"

#include <QStringList>

namespace {

// Each function runs as the owner, with the schema it reads pinned.
QString funcion(const QString& firma, const QString& devuelve, const QString& cuerpo)
{
    // CREATE OR REPLACE lets the step run again over existing bodies. search_path is pinned so the
    // body's table names resolve in public, with pg_temp searched last. The body sits between $$
    // delimiters.
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS %2 LANGUAGE plpgsql SECURITY DEFINER "
                          "SET search_path = public, pg_temp AS $$\n%3\n$$")
        .arg(firma, devuelve, cuerpo);
}

// The examiner a sitting is written for: the session's own account, or the
// one named when the owner's session (IT, a bench) writes it.
const char* const Examinador =
    "CASE WHEN pg_has_role(session_user, current_user, 'MEMBER') THEN examinador_ ELSE session_user END";

QString exigeExaminar()
{
    // QString::arg replaces only %1..%99, so the bare % that RAISE fills with session_user
    // survives. The exception aborts whichever function called this one.
    return funcion(QStringLiteral("examen_exige_examinar()"), QStringLiteral("void"),
                   QStringLiteral("BEGIN\n"
                                  "  IF NOT licencias_concedido(%1) THEN\n"
                                  "    RAISE EXCEPTION 'La cuenta % no tiene el acceso %1, que se necesita para tomar el "
                                  "examen teórico', session_user USING ERRCODE = 'insufficient_privilege';\n"
                                  "  END IF;\n"
                                  "END")
                       .arg(Acceso::Examinar));
}

// The sitting and its questions ([codigo, version, orden] in the order
// shown), in one statement.
QString abre()
{
    // `preguntas` is a jsonb array of [codigo, version, orden] in the order shown. WITH ORDINALITY
    // counts from 1, so Orden is stored 0-based and matches the question's index. The examiner is
    // the CASE in Examinador, so an ordinary account can only record itself. The sitting and its
    // answers rows are inserted in one call, so one cannot exist without the other.
    return funcion(
        QStringLiteral("examen_abre(posicion_ bigint, folio_ text, rut_ text, grupo_ text, examinador_ text, "
                       "estacion_ text, inicio_ timestamp, segundos_ int, preguntas jsonb)"),
        QStringLiteral("bigint"),
        QStringLiteral("DECLARE\n"
                       "  id_ bigint;\n"
                       "BEGIN\n"
                       "  PERFORM examen_exige_examinar();\n"
                       "  INSERT INTO TSesionesExamen (Posicion, Folio, Rut, Grupo, Examinador, Estacion, Inicio,\n"
                       "    SegundosRestantes, Estado) VALUES (posicion_, folio_, rut_, grupo_, %1, estacion_, inicio_,\n"
                       "    segundos_, 'abierta') RETURNING Id INTO id_;\n"
                       "  INSERT INTO TRespuestasExamen (Sesion, Orden, Codigo, Version, OrdenAlternativas)\n"
                       "    SELECT id_, p.orden - 1, p.valor ->> 0, (p.valor ->> 1)::int, p.valor ->> 2\n"
                       "    FROM jsonb_array_elements(preguntas) WITH ORDINALITY AS p(valor, orden);\n"
                       "  RETURN id_;\n"
                       "END")
            .arg(QLatin1String(Examinador)));
}

// The open sitting taken by this examiner at this workstation: its start
// and the time it had left.
QString retoma()
{
    // The UPDATE inside the CTE moves an open sitting to this workstation and examiner, and
    // returns its start and stored time in one step. It yields no row when the sitting is missing
    // or no longer open. It does not check the current workstation, which is what lets traslada
    // take a sitting over. The old workstation's later writes then find no match, because they
    // filter on Estacion.
    return funcion(QStringLiteral("examen_retoma(sesion_ bigint, estacion_ text, examinador_ text)"),
                   QStringLiteral("TABLE (inicio_ timestamp, segundos_ int)"),
                   QStringLiteral("BEGIN\n"
                                  "  PERFORM examen_exige_examinar();\n"
                                  "  RETURN QUERY WITH s AS (UPDATE TSesionesExamen SET Examinador = %1,\n"
                                  "    Estacion = estacion_ WHERE Id = sesion_ AND Estado = 'abierta'\n"
                                  "    RETURNING Inicio, SegundosRestantes)\n"
                                  "  SELECT s.Inicio, s.SegundosRestantes::int FROM s;\n"
                                  "END")
                       .arg(QLatin1String(Examinador)));
}

// The time left of a sitting open at this workstation, and with it an
// answer when `orden_` is given; false when it is no longer open here.
QString responde()
{
    // NOT FOUND, meaning the sitting is closed or held by another workstation, returns false
    // before any answer is touched. A null orden_ stores only the time, as anotaTiempo needs.
    return funcion(QStringLiteral("examen_responde(sesion_ bigint, estacion_ text, segundos_ int, orden_ int, "
                                  "respuesta_ int)"),
                   QStringLiteral("boolean"),
                   QStringLiteral("BEGIN\n"
                                  "  PERFORM examen_exige_examinar();\n"
                                  "  UPDATE TSesionesExamen SET SegundosRestantes = segundos_\n"
                                  "    WHERE Id = sesion_ AND Estado = 'abierta' AND Estacion = estacion_;\n"
                                  "  IF NOT FOUND THEN\n"
                                  "    RETURN false;\n"
                                  "  END IF;\n"
                                  "  IF orden_ IS NOT NULL THEN\n"
                                  "    UPDATE TRespuestasExamen SET Respuesta = respuesta_ WHERE Sesion = sesion_ AND Orden = orden_;\n"
                                  "  END IF;\n"
                                  "  RETURN true;\n"
                                  "END"));
}

// Returns false when the sitting is missing, no longer open, or held by another workstation.
// Otherwise, in the caller's transaction, it ends the sitting, writes the allowed fields on the
// application and records the audit entry.
QString termina()
{
    // Only the three ending states are accepted, so a sitting cannot be reopened. `cambios` may
    // carry only the four lowercase keys that jsonb_populate_record matches to TLicencias columns.
    // FOR UPDATE on the sitting makes a second concurrent end wait and then see it closed. Empty
    // `cambios` is accepted only for an annulled or deleted application, so an application in any
    // other state always gets its result written. licencias_revisa checks the merged record, and
    // only four columns are copied back.
    return funcion(
        QStringLiteral("examen_termina(sesion_ bigint, estacion_ text, estado_ text, puntos_ int, posibles_ int, "
                       "aprobado_ int, termino_ timestamp, cambios jsonb, resumen text)"),
        QStringLiteral("boolean"),
        QStringLiteral(
        "DECLARE\n"
        "  s TSesionesExamen;\n"
        "  antes tlicencias;\n"
        "  despues tlicencias;\n"
        "BEGIN\n"
        "  PERFORM examen_exige_examinar();\n"
        "  IF estado_ NOT IN ('terminada', 'tiempo', 'examinador') THEN\n"
        "    RAISE EXCEPTION 'Un examen termina «terminada», «tiempo» o «examinador», no «%»', estado_\n"
        "      USING ERRCODE = 'invalid_parameter_value';\n"
        "  END IF;\n"
        "  IF EXISTS (SELECT 1 FROM jsonb_object_keys(cambios) k\n"
        "             WHERE k NOT IN ('examenteorico', 'fechateorico', 'profesionalteorico', 'estado')) THEN\n"
        "    RAISE EXCEPTION 'El examen teórico escribe en la solicitud solo su resultado, su fecha y su examinador'\n"
        "      USING ERRCODE = 'insufficient_privilege';\n"
        "  END IF;\n"
        "  SELECT * INTO s FROM TSesionesExamen WHERE Id = sesion_ FOR UPDATE;\n"
        "  IF NOT FOUND OR s.Estado <> 'abierta' OR s.Estacion IS DISTINCT FROM estacion_ THEN\n"
        "    RETURN false;\n"
        "  END IF;\n"
        "  IF NOT pg_has_role(session_user, current_user, 'MEMBER') AND s.Examinador IS DISTINCT FROM session_user THEN\n"
        "    RAISE EXCEPTION 'El examen % lo tiene abierto %, no %', sesion_, s.Examinador, session_user\n"
        "      USING ERRCODE = 'insufficient_privilege';\n"
        "  END IF;\n"
        "  SELECT * INTO antes FROM TLicencias WHERE Posicion = s.Posicion FOR UPDATE;\n"
        "  IF NOT FOUND THEN\n"
        "    RAISE EXCEPTION 'La solicitud del examen % ya no está en el registro', sesion_\n"
        "      USING ERRCODE = 'no_data_found';\n"
        "  END IF;\n"
        "  IF cambios = '{}'::jsonb THEN\n"
        "    IF coalesce(trim(antes.Estado), '') NOT IN ('%2', '%3') THEN\n"
        "      RAISE EXCEPTION 'El resultado del examen % se escribe en su solicitud', sesion_\n"
        "        USING ERRCODE = 'insufficient_privilege';\n"
        "    END IF;\n"
        "  ELSE\n"
        "    despues := jsonb_populate_record(antes, cambios);\n"
        "    PERFORM licencias_revisa(despues, cambios);\n"
        "    UPDATE TLicencias SET ExamenTeorico = despues.ExamenTeorico, FechaTeorico = despues.FechaTeorico,\n"
        "      ProfesionalTeorico = despues.ProfesionalTeorico, Estado = despues.Estado WHERE Posicion = s.Posicion;\n"
        "  END IF;\n"
        "  UPDATE TSesionesExamen SET Estado = estado_, Puntos = puntos_, PuntosPosibles = posibles_,\n"
        "    Aprobado = aprobado_, Termino = termino_ WHERE Id = sesion_;\n"
        "  PERFORM licencias_anota('%1', antes.FolioActual, resumen);\n"
        "  RETURN true;\n"
        "END")
        .arg(AccionExamenTeorico, Estados::Anulado, Estados::Eliminado));
}

// `firma` repeats the argument types as REVOKE and GRANT need them, so it must match the
// definition's parameters. `delFuncionario` says whether the users group gets EXECUTE.
struct Funcion {
    QString (*definicion)();
    const char* firma;
    bool delFuncionario;
};
// examen_exige_examinar is not granted: users reach it only from inside the other functions, which
// run as the owner.
const Funcion Funciones[] = {
    {exigeExaminar, "examen_exige_examinar()", false},
    {abre, "examen_abre(bigint, text, text, text, text, text, timestamp, integer, jsonb)", true},
    {retoma, "examen_retoma(bigint, text, text)", true},
    {responde, "examen_responde(bigint, text, integer, integer, integer)", true},
    {termina, "examen_termina(bigint, text, text, integer, integer, integer, timestamp, jsonb, text)", true},
};

void creaEnServidor(Conexion& conexion)
{
    // On an engine that does not write through functions, such as a SQLite file, nothing is
    // created.
    if (!DialectoLicencias::de(conexion).escribeConFunciones()) {
        return;
    }
    // PostgreSQL grants EXECUTE on new functions to PUBLIC by default, so each definition is
    // followed by its REVOKE.
    QStringList instrucciones;
    for (const Funcion& f : Funciones) {
        instrucciones << f.definicion()
                      << QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(QLatin1String(f.firma));
    }
    // Grants go only to the users group, quoted as an identifier, and only when the accounts live
    // on the server.
    if (CuentasDelServidor(conexion)) {
        const QString grupo = ComoIdentificador(GrupoUsuarios(conexion));
        for (const Funcion& f : Funciones) {
            if (f.delFuncionario) {
                instrucciones << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(QLatin1String(f.firma), grupo);
            }
        }
    }
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(sql);
    }
}

}  // namespace

// Registers the component "sesiones_examen" with a single step at version 1.
ComponenteEsquema EsquemaSesionesExamen()
{
    return {QStringLiteral("sesiones_examen"), {{1, creaEnServidor}}};
}
