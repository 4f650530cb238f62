#include "examen/sesion_servidor.h"

#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "dominio/accesos.h"

namespace {

// Whether the statement runs as the tables' owner: the owner's own
// sessions, and the owner's functions (licencias_examen_termina).
const char* const ComoDueno = "pg_has_role(current_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'MEMBER')";

QString puedeExaminar()
{
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION licencias_puede_examinar() RETURNS void LANGUAGE plpgsql "
               "SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
               "BEGIN\n"
               "  IF NOT licencias_concedido(%1) THEN\n"
               "    RAISE EXCEPTION 'La cuenta % no tiene el acceso %1, que se necesita para tomar el examen teórico',\n"
               "      session_user USING ERRCODE = 'insufficient_privilege';\n"
               "  END IF;\n"
               "END $$")
        .arg(Acceso::Examinar);
}

QString termina()
{
    return QStringLiteral(
        "CREATE OR REPLACE FUNCTION licencias_examen_termina(sesion_ bigint, estacion_ text, estado_ text, "
        "puntos_ int, posibles_ int, aprobado_ int, termino_ timestamp, cambios jsonb, resumen text) "
        "RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$\n"
        "DECLARE\n"
        "  s TSesionesExamen;\n"
        "  antes tlicencias;\n"
        "  despues tlicencias;\n"
        "BEGIN\n"
        "  PERFORM licencias_puede_examinar();\n"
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
        "  despues := jsonb_populate_record(antes, cambios);\n"
        "  PERFORM licencias_revisa(despues, cambios);\n"
        "  UPDATE TLicencias SET ExamenTeorico = despues.ExamenTeorico, FechaTeorico = despues.FechaTeorico,\n"
        "    ProfesionalTeorico = despues.ProfesionalTeorico, Estado = despues.Estado WHERE Posicion = s.Posicion;\n"
        "  UPDATE TSesionesExamen SET Estado = estado_, Puntos = puntos_, PuntosPosibles = posibles_,\n"
        "    Aprobado = aprobado_, Termino = termino_ WHERE Id = sesion_;\n"
        "  PERFORM licencias_anota('%1', antes.FolioActual, resumen);\n"
        "  RETURN true;\n"
        "END $$")
        .arg(AccionExamenTeorico);
}

// The checks a clerk's statement on a sitting's table meets, each a
// trigger's function; the owner's statements skip them.
struct Guardia {
    const char* disparador;
    const char* tabla;
    const char* funcion;
    const char* cuerpo;
};
const Guardia Guardias[] = {
    // An open sitting, written by the examiner's account: never ended nor
    // scored by a statement of its own, and always in the session's name.
    {"TSesionesExamen_Guarda", "TSesionesExamen", "licencias_guarda_sesion_examen",
     "  IF (TG_OP = 'UPDATE' AND OLD.Estado <> 'abierta') OR NEW.Estado <> 'abierta'\n"
     "     OR NEW.Puntos IS NOT NULL OR NEW.PuntosPosibles IS NOT NULL OR NEW.Aprobado IS NOT NULL\n"
     "     OR NEW.Termino IS NOT NULL THEN\n"
     "    RAISE EXCEPTION 'Un examen termina con su resultado escrito en la solicitud, no de otro modo'\n"
     "      USING ERRCODE = 'insufficient_privilege';\n"
     "  END IF;\n"
     "  IF TG_OP = 'UPDATE' AND (NEW.Posicion, NEW.Folio, NEW.Rut, NEW.Grupo, NEW.Inicio)\n"
     "     IS DISTINCT FROM (OLD.Posicion, OLD.Folio, OLD.Rut, OLD.Grupo, OLD.Inicio) THEN\n"
     "    RAISE EXCEPTION 'Un examen abierto cambia solo de estación, de examinador y de tiempo'\n"
     "      USING ERRCODE = 'insufficient_privilege';\n"
     "  END IF;\n"
     "  NEW.Examinador := session_user;\n"},
    // The questions of an open sitting: drawn once, then only answered.
    {"TRespuestasExamen_Guarda", "TRespuestasExamen", "licencias_guarda_respuesta_examen",
     "  IF NOT EXISTS (SELECT 1 FROM TSesionesExamen WHERE Id = NEW.Sesion AND Estado = 'abierta') THEN\n"
     "    RAISE EXCEPTION 'El examen % no está abierto', NEW.Sesion USING ERRCODE = 'insufficient_privilege';\n"
     "  END IF;\n"
     "  IF TG_OP = 'UPDATE' AND (NEW.Sesion, NEW.Orden, NEW.Codigo, NEW.Version, NEW.OrdenAlternativas)\n"
     "     IS DISTINCT FROM (OLD.Sesion, OLD.Orden, OLD.Codigo, OLD.Version, OLD.OrdenAlternativas) THEN\n"
     "    RAISE EXCEPTION 'De una pregunta sorteada cambia solo la respuesta'\n"
     "      USING ERRCODE = 'insufficient_privilege';\n"
     "  END IF;\n"},
};

// Runs as whoever wrote the statement, so that it tells the owner's
// functions from a clerk's own statements.
QString funcionGuardia(const Guardia& g)
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                          "SET search_path = public, pg_temp AS $$\n"
                          "BEGIN\n"
                          "  IF %2 THEN\n"
                          "    RETURN NEW;\n"
                          "  END IF;\n"
                          "  PERFORM licencias_puede_examinar();\n"
                          "%3"
                          "  RETURN NEW;\n"
                          "END $$")
        .arg(QLatin1String(g.funcion), QLatin1String(ComoDueno), QString::fromUtf8(g.cuerpo));
}

void creaEnServidor(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion)) {
        return;
    }
    QStringList instrucciones{puedeExaminar(), termina()};
    for (const Guardia& g : Guardias) {
        instrucciones << funcionGuardia(g)
                      << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(QLatin1String(g.disparador), QLatin1String(g.tabla))
                      << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
                             .arg(QLatin1String(g.disparador), QLatin1String(g.tabla), QLatin1String(g.funcion));
    }
    const QString grupo = ComoIdentificador(GrupoUsuarios(conexion));
    instrucciones << QStringLiteral("REVOKE ALL ON FUNCTION licencias_puede_examinar() FROM PUBLIC")
                  << QStringLiteral("REVOKE ALL ON FUNCTION licencias_examen_termina(bigint, text, text, int, int, int, "
                                    "timestamp, jsonb, text) FROM PUBLIC")
                  << QStringLiteral("GRANT EXECUTE ON FUNCTION licencias_puede_examinar() TO %1").arg(grupo)
                  << QStringLiteral("GRANT EXECUTE ON FUNCTION licencias_examen_termina(bigint, text, text, int, int, "
                                    "int, timestamp, jsonb, text) TO %1").arg(grupo)
                  << QStringLiteral("GRANT SELECT ON TPreguntasExamen, TReglasExamen TO %1").arg(grupo)
                  << QStringLiteral("GRANT SELECT, INSERT, UPDATE ON TSesionesExamen, TRespuestasExamen TO %1").arg(grupo);
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(sql);
    }
}

}  // namespace

ComponenteEsquema EsquemaSesionesExamen()
{
    return {QStringLiteral("sesiones_examen"), {{1, creaEnServidor}}};
}
