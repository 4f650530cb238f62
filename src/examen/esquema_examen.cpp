/*
 * Declares the "examen" part of the schema as two steps. Step 1 creates the four tables and their
 * indexes with IF NOT EXISTS, so running it again changes nothing. The key and binary column types
 * come from the connection's engine. Step 2 creates the server's functions and grants from
 * `CreaFuncionesBanco`.
 */
#include "examen/esquema_examen.h"

#include "examen/banco_servidor.h"
#include "dominio/dialecto_licencias.h"
#include "datos/conexion.h"

namespace {

QString clave(const Conexion& conexion)
{
    return DialectoLicencias::de(conexion).tipoColumna(TipoColumna::Autonumero, true);
}

// PostgreSQL stores pictures as BYTEA; any other engine gets BLOB.
QString bytes(const Conexion& conexion)
{
    return conexion.dialecto() == Conexion::Dialecto::PostgreSQL ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
}

void creaTablas(Conexion& conexion)
{
    // The rules' checks tie the columns together. Example: 35 questions with 3 doubles allows
    // PuntosAprobar from 1 to 38, and Dobles may not exceed Preguntas. The partial unique index
    // allows one 'abierta' sitting per Posicion while leaving closed sittings unlimited. The
    // (Codigo, Version) index on answers finds the sittings that drew a given version.
    const QString instrucciones[] = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS TPreguntasExamen (Id %1, Codigo TEXT NOT NULL, "
                       "Version INTEGER NOT NULL CHECK (Version > 0), Texto TEXT NOT NULL, "
                       "AlternativaA TEXT NOT NULL, AlternativaB TEXT NOT NULL, AlternativaC TEXT NOT NULL, "
                       "AlternativaD TEXT, Correcta TEXT NOT NULL CHECK (Correcta IN ('a', 'b', 'c', 'd')), "
                       "Clases TEXT NOT NULL, Doble INTEGER NOT NULL DEFAULT 0 CHECK (Doble IN (0, 1)), "
                       "NombreImagen TEXT, Imagen %2, "
                       "Retirada INTEGER NOT NULL DEFAULT 0 CHECK (Retirada IN (0, 1)), Importada TEXT, "
                       "UNIQUE (Codigo, Version))")
            .arg(clave(conexion), bytes(conexion)),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TReglasExamen ("
                       "Grupo TEXT PRIMARY KEY CHECK (Grupo IN ('noprofesional', 'profesional', 'especial')), "
                       "Preguntas INTEGER NOT NULL CHECK (Preguntas > 0), "
                       "Minutos INTEGER NOT NULL CHECK (Minutos > 0), "
                       "PuntosAprobar INTEGER NOT NULL, Dobles INTEGER NOT NULL, "
                       "DiasReintento INTEGER NOT NULL CHECK (DiasReintento >= 0), "
                       "CHECK (Dobles >= 0 AND Dobles <= Preguntas), "
                       "CHECK (PuntosAprobar > 0 AND PuntosAprobar <= Preguntas + Dobles))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TSesionesExamen (Id %1, Posicion BIGINT NOT NULL, Folio TEXT, "
                       "Rut TEXT, Grupo TEXT NOT NULL, Examinador TEXT, Estacion TEXT, Inicio TIMESTAMP, "
                       "SegundosRestantes INTEGER, Estado TEXT NOT NULL "
                       "CHECK (Estado IN ('abierta', 'terminada', 'tiempo', 'examinador')), "
                       "Puntos INTEGER, PuntosPosibles INTEGER, Aprobado INTEGER, Termino TIMESTAMP)")
            .arg(clave(conexion)),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS TSesionesExamen_Abierta "
                       "ON TSesionesExamen (Posicion) WHERE Estado = 'abierta'"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS TSesionesExamen_Rut ON TSesionesExamen (Rut)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS TSesionesExamen_Inicio ON TSesionesExamen (Inicio)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TRespuestasExamen (Sesion BIGINT NOT NULL, Orden INTEGER NOT NULL, "
                       "Codigo TEXT NOT NULL, Version INTEGER NOT NULL, OrdenAlternativas TEXT NOT NULL, "
                       "Respuesta INTEGER, PRIMARY KEY (Sesion, Orden))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS TRespuestasExamen_Pregunta ON TRespuestasExamen (Codigo, Version)"),
    };
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(sql);
    }
}

}  // namespace

ComponenteEsquema EsquemaExamen()
{
    // Tables come first, since `CreaFuncionesBanco` grants on these tables and GRANT needs them to
    // exist.
    return {QStringLiteral("examen"), {{1, creaTablas}, {2, CreaFuncionesBanco}}};
}
