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
    if (cargada && cargada->posicion == almacenada->posicion && !igualesSalvoFechaActual1(*cargada, *almacenada)) {
        return {DesenlaceRegistro::ModificadaEnOtraEstacion, std::nullopt};
    }
    return {DesenlaceRegistro::Hecho, std::move(almacenada)};
}

}  // namespace

RegistroSolicitudes::RegistroSolicitudes(Conexion& conexion) : conexion_(conexion) {}

ResultadoRegistro RegistroSolicitudes::registra(Solicitud nueva)
{
    Transaccion t(conexion_);
    RepositorioSolicitudes registro(conexion_);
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
