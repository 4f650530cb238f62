/*
 * Reads and writes the question bank in TPreguntasExamen, where each code has numbered versions
 * and the highest one is current. preguntaDe turns a row into a PreguntaExamen, and columnasDe
 * turns one back into column values. Listings walk the current versions through recorreVigentes
 * without the Imagen column, while single reads also fetch Imagen. Writes take one of two paths
 * chosen by the connection's dialect. One passes JSON to server functions; the other runs plain
 * SQL in its own Transaccion followed by an AnotaCambioExamen entry.
 */
#include "examen/banco_preguntas.h"

#include "examen/banco_servidor.h"
#include "examen/reglas_examen.h"
#include "dominio/dialecto_licencias.h"
#include "cuentas/bitacora.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// What a question's row holds but its picture's bytes.
const QString ColumnasPregunta = QStringLiteral(
    "Codigo, Version, Texto, AlternativaA, AlternativaB, AlternativaC, AlternativaD, Correcta, Clases, Doble, "
    "NombreImagen, Retirada");

const QString TodasLasClases = QStringLiteral("todas");
const QString LetrasAlternativas = QStringLiteral("abcd");

PreguntaExamen preguntaDe(const Fila& f)
{
    PreguntaExamen p;
    p.codigo = f.texto("Codigo");
    p.version = f.valor("Version").toInt();
    p.texto = f.texto("Texto");
    // Alternatives a to c are always taken. D is added only when it is neither NULL nor empty,
    // matching the NULL that columnasDe writes for a missing d.
    p.alternativas = QStringList{f.texto("AlternativaA"), f.texto("AlternativaB"), f.texto("AlternativaC")};
    if (!f.valor("AlternativaD").isNull() && !f.texto("AlternativaD").isEmpty()) {
        p.alternativas << f.texto("AlternativaD");
    }
    // The stored letter becomes an index: "c" gives 2, and a letter outside abcd gives -1, which
    // max turns into 0.
    p.correcta = int(std::max<qsizetype>(LetrasAlternativas.indexOf(f.texto("Correcta")), 0));
    const QString clases = f.texto("Clases");
    if (clases != TodasLasClases) {
        // Any value other than "todas" is split on "-", with empty parts skipped: "B-C" gives [B,
        // C].
        p.clases = clases.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    }
    p.doble = f.valor("Doble").toInt() != 0;
    p.nombreImagen = f.texto("NombreImagen");
    p.retirada = f.valor("Retirada").toInt() != 0;
    // Only LeePregunta and PreguntaVigente select Imagen, so listings leave `imagen` empty.
    if (f.tieneColumna("Imagen")) {
        p.imagen = f.valor("Imagen").toByteArray();
    }
    return p;
}

bool sirveALaClase(const PreguntaExamen& p, const QString& clase)
{
    // The class is trimmed and compared regardless of case. A question with no classes serves
    // every class.
    return p.clases.isEmpty() || p.clases.contains(clase.trimmed(), Qt::CaseInsensitive);
}

bool contiene(const PreguntaExamen& p, const QString& texto)
{
    // The image name is not searched.
    if (p.codigo.contains(texto, Qt::CaseInsensitive) || p.texto.contains(texto, Qt::CaseInsensitive)) {
        return true;
    }
    for (const QString& alternativa : p.alternativas) {
        if (alternativa.contains(texto, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// The current version of each code, retired ones too, one at a time.
void recorreVigentes(Conexion& conexion, const std::function<void(PreguntaExamen)>& porPregunta)
{
    // The correlated subquery keeps, for each code, only the row with the highest version.
    // Filtering happens afterwards, in the callers' callbacks.
    conexion.recorre(QStringLiteral("SELECT %1 FROM TPreguntasExamen p WHERE Version = "
                                    "(SELECT max(Version) FROM TPreguntasExamen q WHERE q.Codigo = p.Codigo) "
                                    "ORDER BY Codigo")
                         .arg(ColumnasPregunta),
                     {}, [&](const Fila& f) { porPregunta(preguntaDe(f)); });
}

std::optional<PreguntaExamen> primera(Conexion& conexion, const QString& sql, const QVariantList& valores)
{
    Recordset filas = conexion.consulta(sql, valores);
    // Only the first row is used, and a query with no rows gives nothing.
    if (filas.eof()) {
        return std::nullopt;
    }
    return preguntaDe(filas.fila());
}

QString letra(int indice)
{
    // Index 0 to 3 gives "a" to "d". Any other index gives an empty string.
    return LetrasAlternativas.mid(indice, 1);
}

// The columns the bank stores of a question, but its version and picture,
// as (name in lower case, value) pairs in the order of ColumnasEscritas.
const QString ColumnasEscritas = QStringLiteral(
    "Codigo, Texto, AlternativaA, AlternativaB, AlternativaC, AlternativaD, Correcta, Clases, Doble, NombreImagen");

QList<QPair<QString, QVariant>> columnasDe(const PreguntaExamen& p)
{
    const auto textoONulo = [](const QString& texto) {
        // An empty string is stored as a typed NULL, so a question with three alternatives writes
        // NULL in AlternativaD and an empty image name writes NULL too.
        return texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(texto);
    };
    // The order here must match ColumnasEscritas, because the plain INSERT binds these values by
    // position.
    QList<QPair<QString, QVariant>> columnas{{QStringLiteral("codigo"), p.codigo}, {QStringLiteral("texto"), p.texto}};
    for (int i = 0; i < 4; ++i) {
        columnas.append({QStringLiteral("alternativa") + letra(i), textoONulo(p.alternativas.value(i))});
    }
    columnas.append({QStringLiteral("correcta"), letra(p.correcta)});
    columnas.append({QStringLiteral("clases"), TextoClases(p.clases)});
    columnas.append({QStringLiteral("doble"), p.doble ? 1 : 0});
    columnas.append({QStringLiteral("nombreimagen"), textoONulo(p.nombreImagen)});
    return columnas;
}

QString comoJson(const PreguntaExamen& p)
{
    QJsonObject fila;
    for (const auto& [nombre, valor] : columnasDe(p)) {
        // Null values become JSON null, and the keys are the lower-case names built in columnasDe.
        fila.insert(nombre, valor.isNull() ? QJsonValue() : QJsonValue::fromVariant(valor));
    }
    return QString::fromUtf8(QJsonDocument(fila).toJson(QJsonDocument::Compact));
}

QVariant imagenDe(const PreguntaExamen& p)
{
    // No picture is stored as a NULL byte array, not as empty bytes.
    return p.imagen.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(p.imagen);
}

bool sirveAlGrupo(const PreguntaExamen& p, GrupoExamen grupo)
{
    // A question with no classes serves every group. Otherwise, one class in `grupo` is enough.
    if (p.clases.isEmpty()) {
        return true;
    }
    for (const QString& clase : p.clases) {
        if (GrupoDeClase(clase) == grupo) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<PreguntaExamen> PreguntasActivas(Conexion& conexion, GrupoExamen grupo)
{
    std::vector<PreguntaExamen> preguntas;
    recorreVigentes(conexion, [&](PreguntaExamen p) {
        // Filtering is done here, after each current version has been read.
        if (!p.retirada && sirveAlGrupo(p, grupo)) {
            preguntas.push_back(std::move(p));
        }
    });
    return preguntas;
}

std::optional<PreguntaExamen> LeePregunta(Conexion& conexion, const QString& codigo, int version)
{
    return primera(conexion,
                   QStringLiteral("SELECT %1, Imagen FROM TPreguntasExamen WHERE Codigo = ? AND Version = ?")
                       .arg(ColumnasPregunta),
                   {codigo, version});
}

QString TextoClases(const QStringList& clases)
{
    return clases.isEmpty() ? TodasLasClases : clases.join(QLatin1Char('-'));
}

std::optional<PreguntaExamen> PreguntaVigente(Conexion& conexion, const QString& codigo)
{
    return primera(conexion,
                   QStringLiteral("SELECT %1, Imagen FROM TPreguntasExamen WHERE Codigo = ? "
                                  "ORDER BY Version DESC LIMIT 1")
                       .arg(ColumnasPregunta),
                   {codigo});
}

std::vector<PreguntaExamen> ListaPreguntas(Conexion& conexion, const FiltroBanco& filtro)
{
    std::vector<PreguntaExamen> preguntas;
    const QString texto = filtro.texto.trimmed();
    recorreVigentes(conexion, [&](PreguntaExamen p) {
        if ((filtro.conRetiradas || !p.retirada) &&
            (filtro.clase.trimmed().isEmpty() || sirveALaClase(p, filtro.clase)) &&
            (texto.isEmpty() || contiene(p, texto))) {
            preguntas.push_back(std::move(p));
        }
    });
    return preguntas;
}

int AgregaVersion(Conexion& conexion, const PreguntaExamen& pregunta, const QString& usuario)
{
    // On this path the server function assigns the version and returns it. `usuario` is not sent.
    if (DialectoLicencias::de(conexion).escribeConFunciones()) {
        return conexion
            .consulta(QStringLiteral("SELECT examen_agrega_pregunta(CAST(? AS jsonb), ?) AS Version"),
                      {comoJson(pregunta), imagenDe(pregunta)})
            .valor(QStringLiteral("Version"))
            .toInt();
    }
    Transaccion transaccion(conexion);
    QVariantList valores;
    for (const auto& columna : columnasDe(pregunta)) {
        valores << columna.second;
    }
    // Twelve values in all: ten columns, then the code for the version subquery, then the picture.
    valores << pregunta.codigo << imagenDe(pregunta);
    // The version is the code's highest plus one, or 1 for a new code: with versions 1 and 2
    // stored, the new one is 3. Retirada is 0, so a new version is drawn again even when earlier
    // ones were retired.
    conexion.ejecuta(QStringLiteral("INSERT INTO TPreguntasExamen (%1, Version, Imagen, Retirada, Importada) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT coalesce(max(Version), 0) + 1 "
                                    "FROM TPreguntasExamen WHERE Codigo = ?), ?, 0, %2)")
                         .arg(ColumnasEscritas, MomentoBitacoraSql(conexion.dialecto())),
                     valores);
    // Read back inside the same transaction, so it is the version just inserted.
    const int version = conexion
                            .consulta(QStringLiteral("SELECT max(Version) AS Version FROM TPreguntasExamen "
                                                     "WHERE Codigo = ?"),
                                      {pregunta.codigo})
                            .valor(QStringLiteral("Version"))
                            .toInt();
    const QString p = QStringLiteral("?");
    // Both placeholders of CambiosPreguntaSql are bound to the code and the version, in that
    // order.
    AnotaCambioExamen(conexion, usuario, AccionPreguntaExamen, CambiosPreguntaSql(p, p), {pregunta.codigo, version});
    // Confirmed after the audit entry, so the version and its entry are stored together.
    transaccion.confirma();
    return version;
}

int RetiraPregunta(Conexion& conexion, const QString& codigo, const QString& usuario)
{
    if (DialectoLicencias::de(conexion).escribeConFunciones()) {
        return conexion.consulta(QStringLiteral("SELECT examen_retira_pregunta(?) AS Retiradas"), {codigo})
            .valor(QStringLiteral("Retiradas"))
            .toInt();
    }
    Transaccion transaccion(conexion);
    // Counts the versions not yet retired; this number is both the return value and the test for
    // whether anything changes.
    const int retiradas = conexion
                              .consulta(QStringLiteral("SELECT count(*) AS Retiradas FROM TPreguntasExamen "
                                                       "WHERE Codigo = ? AND Retirada = 0"),
                                        {codigo})
                              .valor(QStringLiteral("Retiradas"))
                              .toInt();
    if (retiradas > 0) {
        // Every version of the code is marked, and the audit entry is written only when at least
        // one was still active.
        conexion.ejecuta(QStringLiteral("UPDATE TPreguntasExamen SET Retirada = 1 WHERE Codigo = ?"), {codigo});
        AnotaCambioExamen(conexion, usuario, AccionRetiroPregunta, CambiosRetiroSql(QStringLiteral("?")), {codigo});
    }
    transaccion.confirma();
    return retiradas;
}
