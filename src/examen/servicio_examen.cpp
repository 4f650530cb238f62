/*
 * Runs the theory exam at one workstation: finds a RUT's applications awaiting it, opens a sitting
 * with drawn questions or resumes an open one, stores each answer with the time left, and ends the
 * sitting by scoring it and writing the result on the application and in the audit trail. Each
 * stored step goes either through the server's examen_ functions or through local statements in a
 * transaction, chosen by enServidor. Statements on a sitting match only while it is open and held
 * by estacion_, so one moved or ended elsewhere is reported through yaNoAbierta. marcas_ keeps per
 * sitting id the seconds left and when they were read, for the countdown.
 */
#include "examen/servicio_examen.h"

#include "cuentas/bitacora.h"
#include "cuentas/usuarios.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "dominio/accesos.h"
#include "dominio/columnas_licencia.h"
#include "dominio/fecha_texto.h"
#include "dominio/dialecto_licencias.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"
#include "examen/banco_preguntas.h"
#include "examen/reglas_examen.h"
#include "examen/sesion_servidor.h"
#include "plataforma/reloj.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The examiner as examinadorAutorizado finds them: the login stored on sittings and the name
// written on the application.
struct ServicioExamen::Examinador {
    QString usuario;
    QString nombre;
};

namespace {


QString nombreDe(const Solicitud& s)
{
    const Solicitante& p = s.solicitante;
    // simplified() collapses the spaces an empty part leaves, so a missing second surname gives no
    // double or trailing space.
    return QStringList{p.nombres.trimmed(), p.apPaterno.trimmed(), p.apMaterno.trimmed()}.join(QLatin1Char(' ')).simplified();
}

bool anuladaOEliminada(const Solicitud& s)
{
    const QString estado = s.estado.estado.trimmed();
    return estado == Estados::Anulado || estado == Estados::Eliminado;
}

bool denegada(const Solicitud& s) { return s.denegacion.denegada.trimmed().compare(QLatin1String("si"), Qt::CaseInsensitive) == 0; }

// The theory exam's columns the result writes, and only them.
const char* const ColumnasResultado[] = {"ExamenTeorico", "FechaTeorico", "ProfesionalTeorico", "Estado"};

// The application as the result leaves it: the theory exam's result, date
// and examiner, and its state as the register derives it.
Solicitud conResultado(Solicitud s, const ResultadoExamen& r, const QString& examinador)
{
    // The copy gets the theory result with the examiner's name, then its state is recomputed from
    // the medical, theory and practical outcomes and whether the procedure grants a class, so the
    // state follows the new result.
    s.examenes.teorico = {r.aprobado, r.fecha, examinador};
    const Examenes& e = s.examenes;
    s.estado.estado = EstadoSolicitud(e.medico.aprobado, e.teorico.aprobado, e.practico.aprobado,
                                      s.actual.tramites.otorgaClase());
    return s;
}

// The changed columns as the server's function takes them: keyed by the
// column's name in lower case.
QString cambiosJson(const Solicitud& nueva)
{
    const QVariantList valores = ValoresDeSolicitud(nueva);
    QJsonObject cambios;
    for (const char* columna : ColumnasResultado) {
        const QString nombre = QLatin1String(columna);
        // PosicionColumna counts columns from 1 while the values list starts at 0, hence the minus
        // one.
        cambios.insert(nombre.toLower(), QJsonValue::fromVariant(valores[PosicionColumna(nombre) - 1]));
    }
    return QString::fromUtf8(QJsonDocument(cambios).toJson(QJsonDocument::Compact));
}

// The audit trail's words for a result.
QString resumen(const SesionExamen& s, EstadoSesion motivo, const ResultadoExamen& r)
{
    // The motive picks the phrase: timeout, closed by the examiner, otherwise finished by the
    // applicant.
    return QStringLiteral("Examen %1: %2 con %3 de %4 puntos (aprueba con %5); %6; RUT %7")
        .arg(s.id)
        .arg(r.aprobado ? QStringLiteral("aprobado") : QStringLiteral("reprobado"))
        .arg(r.puntos)
        .arg(r.puntosPosibles)
        .arg(r.puntosAprobar)
        .arg(motivo == EstadoSesion::TiempoAgotado ? QStringLiteral("se acabó el tiempo")
             : motivo == EstadoSesion::CerradaPorExaminador ? QStringLiteral("lo cerró el examinador")
                                                              : QStringLiteral("lo terminó el postulante"),
             s.rut.trimmed());
}

QString otraEstacion(const QString& folio, const QString& estacion)
{
    return QStringLiteral("El examen de la solicitud folio %1 está abierto en la estación «%2». Termínelo o "
                          "ciérrelo allí; si esa estación quedó fuera de servicio, trasládelo a esta.")
        .arg(folio.trimmed(), estacion);
}

}  // namespace

ServicioExamen::ServicioExamen(Conexion& conexion, const Reloj& reloj, QString estacion, quint64 semilla)
    : conexion_(conexion), reloj_(reloj), estacion_(std::move(estacion)), azar_(semilla)
{
}

bool ServicioExamen::enServidor() const
{
    return DialectoLicencias::de(conexion_).escribeConFunciones();
}

ServicioExamen::Examinador ServicioExamen::examinadorAutorizado(const QString& examinador)
{
    const auto usuario = LeeUsuario(conexion_, examinador);
    // Accesos is indexed by the Acceso value minus one; a missing user or one without Examinar is
    // refused before anything is stored.
    if (!usuario || !usuario->accesos[size_t(Acceso::Examinar - 1)]) {
        throw RechazoExamen(QStringLiteral("El usuario «%1» no tiene el acceso «Examinar»: no puede abrir, "
                                           "retomar ni cerrar exámenes.")
                                .arg(examinador));
    }
    // The audit trail of a SQLite file names who works with the connection.
    conexion_.fijaSesion(usuario->usuario);
    // The name falls back to the login when the stored name is blank.
    return {usuario->usuario, usuario->nombre.trimmed().isEmpty() ? usuario->usuario : usuario->nombre.trimmed()};
}

int ServicioExamen::reprobadas(qint64 posicion)
{
    return conexion_
        .consulta(QStringLiteral("SELECT count(*) AS n FROM TSesionesExamen WHERE Posicion = ? AND Aprobado = 0"),
                  {posicion})
        .valor(QStringLiteral("n"))
        .toInt();
}

std::optional<SolicitudExaminable> ServicioExamen::examinable(const Solicitud& s)
{
    // Only a request that grants a class sits the theory exam: a control
    // exam stores it as passed by "Control", and a change of address, a
    // duplicate or a replacement takes no exam.
    if (anuladaOEliminada(s) || denegada(s) || s.examenes.teorico.aprobado || !s.actual.tramites.otorgaClase()) {
        return std::nullopt;
    }
    SolicitudExaminable e;
    e.posicion = *s.posicion;
    e.folio = s.actual.folio.trimmed();
    e.fecha = s.actual.fecha;
    e.nombre = nombreDe(s);
    e.rut = s.solicitante.rut;
    e.clases = ClasesPedidas(s.clases.actual);
    e.grupo = GrupoDeClases(e.clases);
    e.deHoy = s.actual.fecha == reloj_.hoy();
    e.reprobada = reprobadas(e.posicion) > 0;
    // An application from an earlier day that already holds a theory date and has no failed
    // sitting here is not offered; one dated today, or failed here, stays examinable.
    if (!e.deHoy && !e.reprobada && s.examenes.teorico.fecha.isValid()) {
        return std::nullopt;
    }
    return e;
}

std::vector<SolicitudExaminable> ServicioExamen::solicitudesDe(const QString& rut)
{
    std::vector<qint64> posiciones;
    conexion_.recorre(QStringLiteral("SELECT Posicion FROM TLicencias WHERE NumeroLicencia = ? ORDER BY Posicion DESC"),
                      {rut}, [&](const Fila& f) { posiciones.push_back(f.valor(QStringLiteral("Posicion")).toLongLong()); });
    std::vector<SolicitudExaminable> examinables;
    RepositorioSolicitudes registro(conexion_);
    for (const qint64 posicion : posiciones) {
        const auto solicitud = registro.cargaPorPosicion(posicion);
        if (const auto e = solicitud ? examinable(*solicitud) : std::nullopt) {
            examinables.push_back(*e);
        }
    }
    // Positions are read newest first; stable_partition moves today's applications ahead while
    // keeping newest first within each part. Example: 9 (earlier day), 7 (today), 5 (today) come
    // out 7, 5, 9.
    std::stable_partition(examinables.begin(), examinables.end(), [](const SolicitudExaminable& e) { return e.deHoy; });
    return examinables;
}

SolicitudExaminable ServicioExamen::paraExaminar(qint64 posicion)
{
    // Reloads the application so a state changed since it was listed is checked again before a
    // sitting opens.
    const auto solicitud = RepositorioSolicitudes(conexion_).cargaPorPosicion(posicion);
    if (!solicitud) {
        throw RechazoExamen(QStringLiteral("La solicitud ya no está en el registro."));
    }
    const auto e = examinable(*solicitud);
    if (!e) {
        throw RechazoExamen(QStringLiteral("La solicitud folio %1 no espera el examen teórico: está anulada, "
                                           "eliminada o denegada, su trámite no otorga una clase, "
                                           "o ya tiene su resultado.")
                                .arg(solicitud->actual.folio.trimmed()));
    }
    return *e;
}

SesionExamen ServicioExamen::abre(const QString& examinador, qint64 posicion)
{
    return abreCon(examinador, posicion, false);
}

SesionExamen ServicioExamen::traslada(const QString& examinador, qint64 posicion)
{
    return abreCon(examinador, posicion, true);
}

std::optional<std::pair<qint64, QString>> ServicioExamen::abierta(qint64 posicion)
{
    Recordset r = conexion_.consulta(
        QStringLiteral("SELECT Id, Estacion FROM TSesionesExamen WHERE Posicion = ? AND Estado = 'abierta'"), {posicion});
    if (r.eof()) {
        return std::nullopt;
    }
    // The first open row is taken; abreCon relies on the unique key allowing one open sitting per
    // application.
    return std::make_pair(r.valor(QStringLiteral("Id")).toLongLong(), r.texto(QStringLiteral("Estacion")));
}

SesionExamen ServicioExamen::abreCon(const QString& examinador, qint64 posicion, bool trasladando)
{
    // The examiner is checked first, then the application; an open sitting is resumed (here, or
    // taken over when `trasladando`) before any rules or retry wait apply, so a sitting under way
    // is never blocked by them.
    const Examinador quien = examinadorAutorizado(examinador);
    const SolicitudExaminable solicitud = paraExaminar(posicion);
    if (const auto sesion = abierta(posicion)) {
        if (sesion->second != estacion_ && !trasladando) {
            throw RechazoExamen(otraEstacion(solicitud.folio, sesion->second), RechazoExamen::Tipo::EnOtraEstacion);
        }
        return retoma(sesion->first, quien, solicitud);
    }
    const ReglasExamen reglas = LeeReglas(conexion_, solicitud.grupo);
    compruebaReintento(solicitud, reglas);
    try {
        return sortea(quien, solicitud, reglas);
    } catch (const ErrorDatos& falla) {
        // Another workstation opened it meanwhile: the one open sitting of
        // an application is a unique key.
        const auto otra = falla.claveDuplicada() ? abierta(posicion) : std::nullopt;
        // A duplicate key with no open sitting found afterwards, or any other data error, is
        // rethrown as it came.
        if (!otra) {
            throw;
        }
        throw RechazoExamen(otraEstacion(solicitud.folio, otra->second), RechazoExamen::Tipo::EnOtraEstacion);
    }
}

void ServicioExamen::compruebaReintento(const SolicitudExaminable& solicitud, const ReglasExamen& reglas)
{
    // The wait runs from the latest failed sitting of the same RUT under any application; when no
    // end reads as a valid moment there is no wait.
    const QDateTime ultima = MomentoDe(
        conexion_
            .consulta(QStringLiteral("SELECT max(Termino) AS t FROM TSesionesExamen WHERE Rut = ? AND Aprobado = 0"),
                      {solicitud.rut})
            .valor(QStringLiteral("t")));
    if (!ultima.isValid()) {
        return;
    }
    // Example: failed on day D with diasReintento 7, the applicant may sit again from D + 7; with
    // 0, the same day.
    const QDate desde = ultima.date().addDays(reglas.diasReintento);
    if (reloj_.hoy() < desde) {
        throw RechazoExamen(QStringLiteral("%1 reprobó el examen teórico el %2 y puede rendirlo de nuevo desde el %3.")
                                .arg(solicitud.nombre, TextoFecha(ultima.date()), TextoFecha(desde)));
    }
}

SesionExamen ServicioExamen::nuevaSesion(const Examinador& quien, const SolicitudExaminable& solicitud) const
{
    SesionExamen s;
    s.posicion = solicitud.posicion;
    s.folio = solicitud.folio;
    s.rut = solicitud.rut;
    s.nombreSolicitante = solicitud.nombre;
    s.grupo = solicitud.grupo;
    s.examinador = quien.usuario;
    s.nombreExaminador = quien.nombre;
    s.estacion = estacion_;
    return s;
}

SesionExamen ServicioExamen::sortea(const Examinador& quien, const SolicitudExaminable& solicitud,
                                    const ReglasExamen& reglas)
{
    SesionExamen s = nuevaSesion(quien, solicitud);
    s.preguntas = SorteaPreguntas(PreguntasActivas(conexion_, solicitud.grupo), reglas, azar_);
    s.inicio = reloj_.ahora();
    // The whole time allowed in seconds: 45 minutes give 2700.
    s.segundosRestantes = reglas.minutos * 60;
    s.id = enServidor() ? abreEnServidor(s) : abreLocal(s);
    // Starts this station's countdown from the full time just stored.
    marcaDesde(s);
    return s;
}

qint64 ServicioExamen::abreEnServidor(const SesionExamen& s)
{
    QJsonArray preguntas;
    for (const PreguntaSorteada& p : s.preguntas) {
        // Each question goes as [code, version, order text], in drawing order, in one JSON array
        // cast to jsonb.
        preguntas.append(QJsonArray{p.pregunta.codigo, p.pregunta.version, TextoOrden(p.orden)});
    }
    return conexion_
        .consulta(QStringLiteral("SELECT examen_abre(?, ?, ?, ?, ?, ?, CAST(? AS timestamp), ?, CAST(? AS jsonb)) AS id"),
                  {s.posicion, s.folio, s.rut, NombreGrupo(s.grupo), s.examinador, s.estacion, TextoMomento(s.inicio),
                   s.segundosRestantes, QString::fromUtf8(QJsonDocument(preguntas).toJson(QJsonDocument::Compact))})
        .valor(QStringLiteral("id"))
        .toLongLong();
}

// The sittings' own statements run on a SQLite file (a server runs its
// functions instead). They ask the engine what they changed rather than
// for rows handed back: SQLite's ODBC driver drops the rows of a
// statement that changes the database.
bool ServicioExamen::cambiaUna(const QString& sql, const QVariantList& valores)
{
    conexion_.ejecuta(sql, valores);
    // changes() reports the rows the previous statement on this connection changed; above zero
    // means the WHERE still found the row matching.
    return conexion_.consulta(QStringLiteral("SELECT changes() AS n")).valor(QStringLiteral("n")).toInt() > 0;
}

// The sitting taken over here, when it is still open; no row when not.
Recordset ServicioExamen::retomaLocal(qint64 id, const Examinador& quien)
{
    // The update and the read share one transaction; if the sitting ended meanwhile, the update
    // matches nothing and the read, also limited to open sittings, returns no row.
    Transaccion t(conexion_);
    conexion_.ejecuta(QStringLiteral("UPDATE TSesionesExamen SET Examinador = ?, Estacion = ? WHERE Id = ? "
                                     "AND Estado = 'abierta'"),
                      {quien.usuario, estacion_, id});
    Recordset tomada = conexion_.consulta(
        QStringLiteral("SELECT Inicio, SegundosRestantes FROM TSesionesExamen WHERE Id = ? AND Estado = 'abierta'"), {id});
    t.confirma();
    return tomada;
}

qint64 ServicioExamen::abreLocal(const SesionExamen& s)
{
    Transaccion t(conexion_);
    conexion_.ejecuta(QStringLiteral("INSERT INTO TSesionesExamen (Posicion, Folio, Rut, Grupo, Examinador, Estacion, "
                                     "Inicio, SegundosRestantes, Estado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'abierta')"),
                      {s.posicion, s.folio, s.rut, NombreGrupo(s.grupo), s.examinador, s.estacion, TextoMomento(s.inicio),
                       s.segundosRestantes});
    // Read on the same connection right after the insert, inside the transaction, so it is this
    // sitting's id.
    const qint64 id =
        conexion_.consulta(QStringLiteral("SELECT last_insert_rowid() AS Id")).valor(QStringLiteral("Id")).toLongLong();
    QStringList filas;
    QVariantList valores;
    // All questions go in one INSERT with five placeholders per row; Orden is the 0-based drawing
    // position retoma sorts by.
    for (int i = 0; i < int(s.preguntas.size()); ++i) {
        const PreguntaSorteada& p = s.preguntas[size_t(i)];
        filas << QStringLiteral("(?, ?, ?, ?, ?)");
        valores << id << i << p.pregunta.codigo << p.pregunta.version << TextoOrden(p.orden);
    }
    conexion_.ejecuta(QStringLiteral("INSERT INTO TRespuestasExamen (Sesion, Orden, Codigo, Version, OrdenAlternativas) "
                                     "VALUES %1")
                          .arg(filas.join(QStringLiteral(", "))),
                      valores);
    t.confirma();
    return id;
}

SesionExamen ServicioExamen::retoma(qint64 id, const Examinador& quien, const SolicitudExaminable& solicitud)
{
    // The examiner who opens it again takes it over, here.
    Recordset fila =
        enServidor()
            ? conexion_.consulta(QStringLiteral("SELECT inicio_ AS Inicio, segundos_ AS SegundosRestantes "
                                                "FROM examen_retoma(?, ?, ?)"),
                                 {id, estacion_, quien.usuario})
            : retomaLocal(id, quien);
    // No row means the sitting stopped being open between abierta and the takeover.
    if (fila.eof()) {
        throw RechazoExamen(QStringLiteral("El examen de la solicitud folio %1 terminó mientras se retomaba.")
                                .arg(solicitud.folio));
    }
    SesionExamen s = nuevaSesion(quien, solicitud);
    s.id = id;
    s.inicio = MomentoDe(fila.valor(QStringLiteral("Inicio")));
    s.segundosRestantes = fila.valor(QStringLiteral("SegundosRestantes")).toInt();
    Recordset respuestas = conexion_.consulta(
        QStringLiteral("SELECT Codigo, Version, OrdenAlternativas, Respuesta FROM TRespuestasExamen WHERE Sesion = ? "
                       "ORDER BY Orden"),
        {id});
    for (; !respuestas.eof(); respuestas.moveNext()) {
        const QString codigo = respuestas.texto(QStringLiteral("Codigo"));
        const auto pregunta = LeePregunta(conexion_, codigo, respuestas.valor(QStringLiteral("Version")).toInt());
        const std::vector<int> orden =
            pregunta ? OrdenDeTexto(respuestas.texto(QStringLiteral("OrdenAlternativas")), int(pregunta->alternativas.size()))
                     : std::vector<int>{};
        // An empty order, from a question no longer found or a stored order OrdenDeTexto cannot
        // read for that many alternatives, stops the resume.
        if (orden.empty()) {
            throw RechazoExamen(QStringLiteral("El examen guardado de la solicitud folio %1 no se puede leer: la "
                                               "pregunta %2 ya no está en el banco como se sorteó.")
                                    .arg(solicitud.folio, codigo));
        }
        const QVariant respuesta = respuestas.valor(QStringLiteral("Respuesta"));
        // A stored answer counts only when it is a position within the order; anything else
        // resumes as unanswered.
        const bool valida = !respuesta.isNull() && respuesta.toInt() >= 0 && respuesta.toInt() < int(orden.size());
        s.preguntas.push_back({*pregunta, orden, valida ? std::optional<int>(respuesta.toInt()) : std::nullopt});
    }
    marcaDesde(s);
    return s;
}

void ServicioExamen::marcaDesde(const SesionExamen& sesion)
{
    // Records the seconds left with the instant they held, so segundosRestantes counts down by the
    // clock instead of from the stored value.
    marcas_[sesion.id] = {sesion.segundosRestantes, reloj_.ahora()};
}

int ServicioExamen::segundosRestantes(const SesionExamen& sesion) const
{
    const auto marca = marcas_.find(sesion.id);
    // A sitting with no mark, as after termina erases it, reports the seconds stored on it.
    if (marca == marcas_.end()) {
        return sesion.segundosRestantes;
    }
    return SegundosRestantes(marca->second.segundos, marca->second.desde, reloj_.ahora());
}

void ServicioExamen::yaNoAbierta(const SesionExamen& sesion)
{
    // Always throws: it tells a sitting moved to another station and still open from one that
    // ended, and reports a missing row as ended.
    Recordset r = conexion_.consulta(QStringLiteral("SELECT Estado, Estacion FROM TSesionesExamen WHERE Id = ?"), {sesion.id});
    if (!r.eof() && EstadoDeClave(r.texto(QStringLiteral("Estado"))) == EstadoSesion::Abierta) {
        throw RechazoExamen(QStringLiteral("El examen de la solicitud folio %1 se trasladó a la estación «%2» y "
                                           "sigue allí.")
                                .arg(sesion.folio, r.texto(QStringLiteral("Estacion"))));
    }
    throw RechazoExamen(QStringLiteral("El examen de la solicitud folio %1 ya terminó.").arg(sesion.folio));
}

void ServicioExamen::responde(SesionExamen& sesion, int indice, int respuesta)
{
    // `respuesta` is a shown position: with 4 alternatives 0 to 3 pass and 4 is refused.
    if (indice < 0 || indice >= int(sesion.preguntas.size()) || respuesta < 0 ||
        respuesta >= int(sesion.preguntas[size_t(indice)].orden.size())) {
        throw RechazoExamen(QStringLiteral("La respuesta no corresponde a ninguna alternativa de la pregunta."));
    }
    const int restantes = segundosRestantes(sesion);
    if (restantes <= 0) {
        throw RechazoExamen(QStringLiteral("Se acabó el tiempo del examen: las respuestas ya no cambian."));
    }
    // Storing comes before the in-memory change, so a refusal leaves `sesion` as it was.
    if (!guarda(sesion, restantes, std::pair(indice, respuesta))) {
        yaNoAbierta(sesion);
    }
    sesion.preguntas[size_t(indice)].respuesta = respuesta;
    sesion.segundosRestantes = restantes;
}

void ServicioExamen::anotaTiempo(SesionExamen& sesion)
{
    const int restantes = segundosRestantes(sesion);
    // Stores only the time left, refused the same way as responde when the sitting is no longer
    // open here.
    if (!guarda(sesion, restantes, std::nullopt)) {
        yaNoAbierta(sesion);
    }
    sesion.segundosRestantes = restantes;
}

bool ServicioExamen::guarda(const SesionExamen& sesion, int restantes, std::optional<std::pair<int, int>> respuesta)
{
    if (enServidor()) {
        // One statement, one round trip: the answer and the time together.
        const QVariant nada(QMetaType(QMetaType::Int));
        // An Int-typed null stands for no answer, so the function gets null for both question and
        // answer when only the time is saved.
        return conexion_
            .consulta(QStringLiteral("SELECT examen_responde(?, ?, ?, ?, ?) AS hecho"),
                      {sesion.id, estacion_, restantes, respuesta ? QVariant(respuesta->first) : nada,
                       respuesta ? QVariant(respuesta->second) : nada})
            .valor(QStringLiteral("hecho"))
            .toBool();
    }
    Transaccion t(conexion_);
    // The time update doubles as the check that the sitting is still open and held here; when it
    // matches nothing the answer is left untouched.
    if (!cambiaUna(QStringLiteral("UPDATE TSesionesExamen SET SegundosRestantes = ? WHERE Id = ? AND Estado = 'abierta' "
                                  "AND Estacion = ?"),
                   {restantes, sesion.id, estacion_})) {
        return false;
    }
    if (respuesta) {
        // Orden is the question's index in sesion.preguntas, as abreLocal stored them.
        conexion_.ejecuta(QStringLiteral("UPDATE TRespuestasExamen SET Respuesta = ? WHERE Sesion = ? AND Orden = ?"),
                          {respuesta->second, sesion.id, respuesta->first});
    }
    t.confirma();
    return true;
}

ResultadoExamen ServicioExamen::termina(SesionExamen& sesion, EstadoSesion motivo)
{
    if (motivo == EstadoSesion::Abierta) {
        throw RechazoExamen(QStringLiteral("Un examen termina porque el postulante lo terminó, porque se acabó el "
                                           "tiempo o porque lo cerró el examinador."));
    }
    // Checked again at the end; the name found is what the application records.
    const Examinador quien = examinadorAutorizado(sesion.examinador);
    // Scores with the group's rules as stored now and today's date.
    ResultadoExamen resultado = Puntua(sesion.preguntas, LeeReglas(conexion_, sesion.grupo), reloj_.hoy());
    // Denial is offered only on a failure when the application already shows a failed sitting,
    // counted before this sitting's end is stored.
    resultado.ofreceDenegacion = !resultado.aprobado && reprobadas(sesion.posicion) > 0;
    // A timeout stores zero seconds left whatever the clock says.
    const int restantes = motivo == EstadoSesion::TiempoAgotado ? 0 : segundosRestantes(sesion);
    const Fin fin = enServidor()
                        ? terminaEnServidor(sesion, motivo, resultado, quien.nombre)
                        : terminaLocal(sesion, motivo, resultado, quien.nombre, restantes);
    if (fin == Fin::NoAbierta) {
        yaNoAbierta(sesion);
    }
    // The session and its mark change before the SinEscribir refusal, so a caller catching it
    // still sees the sitting ended.
    sesion.estado = motivo;
    sesion.segundosRestantes = restantes;
    marcas_.erase(sesion.id);
    if (fin == Fin::SinEscribir) {
        throw RechazoExamen(QStringLiteral("El examen terminó con %1 de %2 puntos, pero la solicitud folio %3 se anuló "
                                           "o eliminó mientras se rendía: el resultado no se escribió en ella.")
                                .arg(resultado.puntos)
                                .arg(resultado.puntosPosibles)
                                .arg(sesion.folio));
    }
    return resultado;
}

// The application the result is written on, as stored now.
Solicitud ServicioExamen::almacenada(const SesionExamen& s)
{
    auto solicitud = RepositorioSolicitudes(conexion_).cargaPorPosicion(s.posicion);
    if (!solicitud) {
        throw RechazoExamen(QStringLiteral("La solicitud folio %1 ya no está en el registro.").arg(s.folio));
    }
    return std::move(*solicitud);
}

ServicioExamen::Fin ServicioExamen::terminaEnServidor(const SesionExamen& s, EstadoSesion motivo,
                                                      const ResultadoExamen& r, const QString& examinador)
{
    // An application annulled or deleted meanwhile keeps its state: the
    // sitting ends with nothing written on it.
    const Solicitud solicitud = almacenada(s);
    // The application is read before the call; an annulled or deleted one sends "{}", so nothing
    // is written on it.
    const bool escribe = !anuladaOEliminada(solicitud);
    const bool hecho = conexion_
                           .consulta(QStringLiteral("SELECT examen_termina(?, ?, ?, ?, ?, ?, CAST(? AS timestamp), "
                                                    "CAST(? AS jsonb), ?) AS hecho"),
                                     {s.id, estacion_, ClaveEstado(motivo), r.puntos, r.puntosPosibles, r.aprobado ? 1 : 0,
                                      TextoMomento(reloj_.ahora()),
                                      escribe ? cambiosJson(conResultado(solicitud, r, examinador)) : QStringLiteral("{}"),
                                      resumen(s, motivo, r)})
                           .valor(QStringLiteral("hecho"))
                           .toBool();
    // False from the server means the sitting was no longer open here.
    return !hecho ? Fin::NoAbierta : escribe ? Fin::Escrito : Fin::SinEscribir;
}

ServicioExamen::Fin ServicioExamen::terminaLocal(const SesionExamen& s, EstadoSesion motivo, const ResultadoExamen& r,
                                                 const QString& examinador, int restantes)
{
    // One transaction covers ending the sitting, writing the application and the audit entry;
    // confirma comes only after all three, and a refused write throws before it.
    Transaccion t(conexion_);
    // Ends the sitting only if it is still open and held here; otherwise nothing else is written.
    if (!cambiaUna(QStringLiteral("UPDATE TSesionesExamen SET Estado = ?, Puntos = ?, PuntosPosibles = ?, Aprobado = ?, "
                                  "Termino = ?, SegundosRestantes = ? WHERE Id = ? AND Estado = 'abierta' AND "
                                  "Estacion = ?"),
                   {ClaveEstado(motivo), r.puntos, r.puntosPosibles, r.aprobado ? 1 : 0, TextoMomento(reloj_.ahora()),
                    restantes, s.id, estacion_})) {
        return Fin::NoAbierta;
    }
    const Solicitud solicitud = almacenada(s);
    const bool escribe = !anuladaOEliminada(solicitud);
    if (escribe) {
        const ResultadoRegistro escrito =
            RegistroSolicitudes(conexion_).modifica(conResultado(solicitud, r, examinador), solicitud);
        // Any outcome other than Hecho is reported as a change made at another station.
        if (escrito.desenlace != DesenlaceRegistro::Hecho) {
            throw RechazoExamen(QStringLiteral("El resultado no se pudo escribir en la solicitud folio %1: cambió en "
                                               "otra estación. Cierre el examen de nuevo.")
                                    .arg(s.folio));
        }
    }
    // Written even when the application was annulled or deleted and kept its state.
    AnotaBitacora(conexion_, s.examinador, AccionExamenTeorico, solicitud.actual.folio, resumen(s, motivo, r));
    t.confirma();
    return escribe ? Fin::Escrito : Fin::SinEscribir;
}
