#include "dominio/registro_solicitudes.h"

#include "dominio/accesos.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"
#include "datos/conexion.h"

namespace {

// FechaActual1 does not count: the statistics rewrite it on their own in
// rows other programs wrote. Nor does Posicion, which the database gives.
bool igualesSalvoFechaActual1(Solicitud a, Solicitud b)
{
    a.estado.fechaActual1.clear();
    b.estado.fechaActual1.clear();
    a.posicion.reset();
    b.posicion.reset();
    return a == b;
}

// The engine's own text, the last part of a data store's message.
QString detalleDe(const ErrorDatos& falla)
{
    return falla.texto().section(QStringLiteral("Detalle: "), -1);
}

// Said when neither the command's answer nor the folio's row could be read.
QString desenlaceDesconocido(const Conexion& conexion, const QString& folio, const ErrorDatos& falla)
{
    return QStringLiteral("Se perdió la conexión con el servidor de la base de datos %1 mientras se guardaba el "
                          "folio %2, y no se pudo comprobar si quedó guardado.\nLo escrito sigue en pantalla: "
                          "cuando el servidor vuelva a responder, repita la operación. El programa busca primero "
                          "el folio: si ya quedó guardado lo dice, y nunca lo guarda dos veces.\n\nDetalle: %3")
        .arg(conexion.origen().nombreVisible(), folio, detalleDe(falla));
}

// Whether the stored application is the one the form read (`cargada`) and
// has changed since.
bool cambiadaDesde(const std::optional<Solicitud>& cargada, const Solicitud& almacenada)
{
    return cargada && cargada->posicion == almacenada.posicion && !igualesSalvoFechaActual1(*cargada, almacenada);
}

// The stored application of a folio, held for the transaction, unless it is
// the one the form read and has changed since; or already as the command
// leaves it, when the command repeats one whose outcome was left unknown.
struct Almacenada {
    DesenlaceRegistro desenlace;
    std::optional<Solicitud> solicitud;
    bool yaHecha = false;
};

Almacenada almacenadaParaCambiar(RepositorioSolicitudes& registro, const QString& folio, int acceso,
                                 const std::optional<Solicitud>& cargada,
                                 const std::function<bool(const Solicitud&)>& hecho, bool incierta)
{
    auto almacenada = registro.tomaParaCambiar(folio, acceso);
    if (!almacenada) {
        return {DesenlaceRegistro::FolioNoRegistrado, std::nullopt};
    }
    if (incierta && hecho(*almacenada)) {
        return {DesenlaceRegistro::Hecho, std::move(almacenada), true};
    }
    if (cambiadaDesde(cargada, *almacenada)) {
        return {DesenlaceRegistro::ModificadaEnOtraEstacion, std::nullopt};
    }
    return {DesenlaceRegistro::Hecho, std::move(almacenada)};
}

}  // namespace

RegistroSolicitudes::RegistroSolicitudes(Conexion& conexion) : conexion_(conexion) {}

ResultadoRegistro RegistroSolicitudes::registra(Solicitud nueva)
{
    const Hecho hecho = [&nueva](const Solicitud& almacenada) { return igualesSalvoFechaActual1(almacenada, nueva); };
    return conDesenlaceCierto(nueva.actual.folio, hecho, [&](bool incierta) -> ResultadoRegistro {
        RepositorioSolicitudes registro(conexion_);
        // A repeat of a registration whose answer was lost looks first.
        if (incierta) {
            if (auto almacenada = registro.cargaPorFolio(nueva.actual.folio)) {
                if (hecho(*almacenada)) {
                    return {DesenlaceRegistro::Hecho, std::move(almacenada)};
                }
                return {DesenlaceRegistro::FolioYaRegistrado, std::nullopt};
            }
        }
        // On a server the function checks the folio, stores the row and
        // hands it back in one statement, which is a transaction of its own:
        // over a branch office's network each statement is a round trip.
        if (registro.escribeEnServidor()) {
            auto grabada = registro.registraEnServidor(nueva);
            if (!grabada) {
                return {DesenlaceRegistro::FolioYaRegistrado, std::nullopt};
            }
            return {DesenlaceRegistro::Hecho, std::move(grabada)};
        }
        Transaccion t(conexion_);
        const auto posicion = registro.posicionDelFolio(nueva.actual.folio)
                                  ? std::nullopt
                                  : registro.inserta(nueva);
        if (!posicion) {
            return {DesenlaceRegistro::FolioYaRegistrado, std::nullopt};
        }
        auto grabada = registro.cargaPorPosicion(*posicion);
        t.confirma();
        return {DesenlaceRegistro::Hecho, std::move(grabada)};
    });
}

ResultadoRegistro RegistroSolicitudes::modifica(Solicitud nueva, const std::optional<Solicitud>& cargada)
{
    const Hecho hecho = [&nueva](const Solicitud& almacenada) { return igualesSalvoFechaActual1(almacenada, nueva); };
    if (!RepositorioSolicitudes(conexion_).escribeEnServidor()) {
        return cambia(nueva.actual.folio, Acceso::Modificar, cargada, hecho,
                      [&nueva](RepositorioSolicitudes& registro, const Solicitud& almacenada) {
                          registro.actualizaCambios(*almacenada.posicion, almacenada, nueva);
                      });
    }
    // On a server two statements, no transaction held between them: the
    // second changes the row only while it is still as the first read it.
    return conDesenlaceCierto(nueva.actual.folio, hecho, [&](bool incierta) -> ResultadoRegistro {
        RepositorioSolicitudes registro(conexion_);
        const auto leida = registro.leeParaModificar(nueva.actual.folio);
        if (!leida) {
            return {DesenlaceRegistro::FolioNoRegistrado, std::nullopt};
        }
        if (incierta && hecho(leida->solicitud)) {
            return {DesenlaceRegistro::Hecho, leida->solicitud};
        }
        if (cambiadaDesde(cargada, leida->solicitud)) {
            return {DesenlaceRegistro::ModificadaEnOtraEstacion, std::nullopt};
        }
        auto grabada = registro.modificaSiSigueIgual(*leida, nueva);
        if (!grabada) {
            return {DesenlaceRegistro::ModificadaEnOtraEstacion, std::nullopt};
        }
        return {DesenlaceRegistro::Hecho, std::move(grabada)};
    });
}

ResultadoRegistro RegistroSolicitudes::marca(const QString& folio, const QString& estado,
                                             const std::optional<Solicitud>& cargada)
{
    const int acceso = estado == Estados::Anulado ? Acceso::Anular : Acceso::Eliminar;
    return cambia(
        folio, acceso, cargada, [&estado](const Solicitud& almacenada) { return almacenada.estado.estado == estado; },
        [&estado](RepositorioSolicitudes& registro, const Solicitud& almacenada) {
            registro.marcaEstado(*almacenada.posicion, estado);
        });
}

ResultadoRegistro RegistroSolicitudes::cambia(const QString& folio, int acceso,
                                              const std::optional<Solicitud>& cargada, const Hecho& hecho,
                                              const Cambio& cambio)
{
    return conDesenlaceCierto(folio, hecho, [&](bool incierta) -> ResultadoRegistro {
        Transaccion t(conexion_);
        RepositorioSolicitudes registro(conexion_);
        const Almacenada almacenada = almacenadaParaCambiar(registro, folio, acceso, cargada, hecho, incierta);
        if (!almacenada.solicitud || almacenada.yaHecha) {
            return {almacenada.desenlace, almacenada.solicitud};
        }
        cambio(registro, *almacenada.solicitud);
        auto grabada = registro.cargaPorPosicion(*almacenada.solicitud->posicion);
        t.confirma();
        return {DesenlaceRegistro::Hecho, std::move(grabada)};
    });
}

ResultadoRegistro RegistroSolicitudes::conDesenlaceCierto(const QString& folio, const Hecho& hecho,
                                                          const std::function<ResultadoRegistro(bool incierta)>& escribe)
{
    const bool incierta = conexion_.tomaIncierta(folio);
    try {
        return escribe(incierta);
    } catch (const ErrorDatos& perdida) {
        if (perdida.causa() != CausaDatos::SinServidor) {
            if (incierta) {
                conexion_.anotaIncierta(folio);
            }
            throw;
        }
        // The transaction is undone on this side; the next statement opens
        // the connection again.
        std::optional<Solicitud> almacenada;
        try {
            almacenada = RepositorioSolicitudes(conexion_).cargaPorFolio(folio);
        } catch (const ErrorDatos& otra) {
            conexion_.anotaIncierta(folio);
            throw ErrorDatos(desenlaceDesconocido(conexion_, folio, otra), CausaDatos::SinServidor);
        }
        if (almacenada && hecho(*almacenada)) {
            return {DesenlaceRegistro::Hecho, std::move(almacenada), {}};
        }
        return {DesenlaceRegistro::NoHechoAlPerderConexion, std::nullopt,
                detalleDe(perdida)};
    }
}
