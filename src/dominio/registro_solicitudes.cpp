#include "dominio/registro_solicitudes.h"

#include "dominio/accesos.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"
#include "datos/conexion.h"

namespace {

// FechaActual1 does not count: the statistics rewrite it on their own in
// rows other programs wrote.
bool igualesSalvoFechaActual1(Solicitud a, Solicitud b)
{
    a.estado.fechaActual1.clear();
    b.estado.fechaActual1.clear();
    return a == b;
}

// Whether the stored application is the one the form read (`cargada`) and
// has changed since.
bool cambiadaDesde(const std::optional<Solicitud>& cargada, const Solicitud& almacenada)
{
    return cargada && cargada->posicion == almacenada.posicion && !igualesSalvoFechaActual1(*cargada, almacenada);
}

// The stored application of a folio, held for the transaction, unless it is
// the one the form read and has changed since.
struct Almacenada {
    DesenlaceRegistro desenlace;
    std::optional<Solicitud> solicitud;
};

Almacenada almacenadaParaCambiar(RepositorioSolicitudes& registro, const QString& folio, int acceso,
                                 const std::optional<Solicitud>& cargada)
{
    auto almacenada = registro.tomaParaCambiar(folio, acceso);
    if (!almacenada) {
        return {DesenlaceRegistro::FolioNoRegistrado, std::nullopt};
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
    RepositorioSolicitudes registro(conexion_);
    // On a server the function checks the folio, stores the row and hands
    // it back in one statement, which is a transaction of its own: over a
    // branch office's network each statement is a round trip.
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
}

ResultadoRegistro RegistroSolicitudes::modifica(Solicitud nueva, const std::optional<Solicitud>& cargada)
{
    RepositorioSolicitudes registro(conexion_);
    // On a server two statements, no transaction held between them: the
    // second changes the row only while it is still as the first read it.
    if (registro.escribeEnServidor()) {
        const auto leida = registro.leeParaModificar(nueva.actual.folio);
        if (!leida) {
            return {DesenlaceRegistro::FolioNoRegistrado, std::nullopt};
        }
        if (cambiadaDesde(cargada, leida->solicitud)) {
            return {DesenlaceRegistro::ModificadaEnOtraEstacion, std::nullopt};
        }
        auto grabada = registro.modificaSiSigueIgual(*leida, nueva);
        if (!grabada) {
            return {DesenlaceRegistro::ModificadaEnOtraEstacion, std::nullopt};
        }
        return {DesenlaceRegistro::Hecho, std::move(grabada)};
    }
    return cambia(nueva.actual.folio, Acceso::Modificar, cargada,
                  [&nueva](RepositorioSolicitudes& registro, const Solicitud& almacenada) {
                      registro.actualizaCambios(*almacenada.posicion, almacenada, nueva);
                  });
}

ResultadoRegistro RegistroSolicitudes::marca(const QString& folio, const QString& estado,
                                             const std::optional<Solicitud>& cargada)
{
    const int acceso = estado == Estados::Anulado ? Acceso::Anular : Acceso::Eliminar;
    return cambia(folio, acceso, cargada, [&estado](RepositorioSolicitudes& registro, const Solicitud& almacenada) {
        registro.marcaEstado(*almacenada.posicion, estado);
    });
}

ResultadoRegistro RegistroSolicitudes::cambia(const QString& folio, int acceso,
                                              const std::optional<Solicitud>& cargada, const Cambio& cambio)
{
    Transaccion t(conexion_);
    RepositorioSolicitudes registro(conexion_);
    const Almacenada almacenada = almacenadaParaCambiar(registro, folio, acceso, cargada);
    if (!almacenada.solicitud) {
        return {almacenada.desenlace, std::nullopt};
    }
    cambio(registro, *almacenada.solicitud);
    auto grabada = registro.cargaPorPosicion(*almacenada.solicitud->posicion);
    t.confirma();
    return {DesenlaceRegistro::Hecho, std::move(grabada)};
}
