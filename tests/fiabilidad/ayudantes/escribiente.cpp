// A clerk that never stops: registers, modifies, annuls and deletes
// applications through the program's repository, as the register service
// does, and logs each write before its commit, until it is killed.
//   escribiente --db CONEXION --diario ARCHIVO --semilla N
// Prints "listo" once it is about to write; any failure ends it with 1.

#include "demo/generador_solicitudes.h"
#include "diario.h"
#include "dominio/accesos.h"
#include "dominio/columnas_licencia.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"
#include "datos/conexion.h"
#include "textos_dificiles.h"

#include <QCoreApplication>
#include <QTextStream>
#include <random>

namespace {

// Columns that get a difficult text now and then: long texts make rows
// that span several database pages.
const char* const ColumnasDeTexto[] = {"Nombres", "Domicilio", "Observaciones", "ExamenObservacion",
                                       "EscuelaNombre"};

struct Guardada {
    qint64 posicion;
    QString folio;
};

class Escribiente {
public:
    Escribiente(Conexion& conexion, DiarioEscritura& diario, quint32 semilla)
        : conexion_(conexion),
          diario_(diario),
          repositorio_(conexion),
          azar_(semilla),
          generador_(semilla, QDate(2010, 6, 30), PrimerFolioLibre(conexion))
    {
        conexion_.recorre(QStringLiteral("SELECT Posicion, FolioActual FROM TLicencias"), {},
                          [this](const Fila& f) {
                              guardadas_.push_back({f.valor(QStringLiteral("Posicion")).toLongLong(),
                                                    f.texto(QStringLiteral("FolioActual"))});
                          });
    }

    void escribeUna()
    {
        const int dado = int(azar_() % 100);
        if (guardadas_.empty() || dado < 45) {
            registra();
        } else if (dado < 85) {
            modifica(guardadas_[azar_() % guardadas_.size()]);
        } else {
            marca(guardadas_[azar_() % guardadas_.size()]);
        }
    }

private:
    // A generated application, some of its texts made difficult.
    Solicitud solicitud()
    {
        Solicitud s = generador_.siguiente();
        const auto& textos = TextosDificiles();
        for (const char* columna : ColumnasDeTexto) {
            if (azar_() % 3 == 0) {
                const TextoDificil& t = textos[azar_() % textos.size()];
                // No engine's text holds NUL; the form keeps it out.
                FijaTextoColumna(s, PosicionColumna(QLatin1String(columna)), QString(t.texto).remove(QChar(0)));
            }
        }
        return s;
    }

    // What the repository writes of an application: every column but
    // Posicion.
    static ValoresDiario escritos(const Solicitud& s)
    {
        const QVariantList fila = ValoresDeSolicitud(s);
        ValoresDiario valores;
        for (int posicion = 1; posicion <= NumeroColumnasLicencia; ++posicion) {
            const ColumnaLicencia& c = ColumnaEn(posicion);
            if (c.tipo != TipoColumna::Autonumero) {
                valores.emplace_back(QLatin1String(c.nombre), fila.at(posicion - 1));
            }
        }
        return valores;
    }

    void registra()
    {
        const Solicitud s = solicitud();
        const QString folio = s.actual.folio;
        anota(true, folio, escritos(s));
        const auto posicion = repositorio_.inserta(s);
        if (!posicion) {
            throw ErrorDatos(QStringLiteral("El folio %1 ya estaba registrado").arg(folio));
        }
        confirma();
        guardadas_.push_back({*posicion, folio});
    }

    // The whole application changed, or only some of its columns, as a
    // clerk changes a few.
    void modifica(const Guardada& g)
    {
        static const int ColumnaFolio = PosicionColumna(QStringLiteral("FolioActual"));
        Transaccion t(conexion_);
        const std::optional<Solicitud> almacenada = repositorio_.tomaParaCambiar(g.folio, Acceso::Modificar);
        if (!almacenada) {
            throw ErrorDatos(QStringLiteral("El folio %1 ya no está").arg(g.folio));
        }
        Solicitud nueva = *almacenada;
        const QStringList otros = TextosDeSolicitud(solicitud());
        const bool entera = azar_() % 2 == 0;
        for (int posicion = 1; posicion <= NumeroColumnasLicencia; ++posicion) {
            if (posicion != ColumnaFolio && posicion != ColumnaPosicion && (entera || azar_() % 8 == 0)) {
                FijaTextoColumna(nueva, posicion, otros.at(posicion - 1));
            }
        }
        // FechaActual1 follows FechaActual, as on every write of the register.
        nueva = ConFechaActual1(nueva);
        repositorio_.actualiza(g.posicion, nueva);
        anota(false, g.folio, escritos(nueva));
        t.confirma();
        confirma();
    }

    void marca(const Guardada& g)
    {
        const QString estado = azar_() % 2 ? Estados::Anulado : Estados::Eliminado;
        Transaccion t(conexion_);
        repositorio_.marcaEstado(g.posicion, estado);
        anota(false, g.folio,
              {{QStringLiteral("Estado"), estado},
               {QStringLiteral("LicActual"), estado},
               {QStringLiteral("LicAnterior"), estado}});
        t.confirma();
        confirma();
    }

    void anota(bool nueva, const QString& folio, const ValoresDiario& valores)
    {
        if (!diario_.anota({EntradaDiario::Tipo::Escritura, nueva, folio, valores})) {
            throw ErrorDatos(QStringLiteral("No se pudo escribir el diario"));
        }
    }
    void confirma()
    {
        if (!diario_.confirma()) {
            throw ErrorDatos(QStringLiteral("No se pudo escribir el diario"));
        }
    }

    Conexion& conexion_;
    DiarioEscritura& diario_;
    RepositorioSolicitudes repositorio_;
    std::mt19937 azar_;
    GeneradorSolicitudes generador_;
    std::vector<Guardada> guardadas_;
};

QString opcion(const QStringList& argumentos, const QString& nombre)
{
    const qsizetype i = argumentos.indexOf(nombre);
    return i > 0 && i + 1 < argumentos.size() ? argumentos.at(i + 1) : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments();
    QTextStream error(stderr);
    QString problema;
    const auto origen = OrigenDatos::interpreta(opcion(argumentos, QStringLiteral("--db")), &problema);
    if (!origen) {
        error << problema << "\n";
        return 2;
    }
    DiarioEscritura diario(opcion(argumentos, QStringLiteral("--diario")));
    if (!diario.abierto()) {
        error << "No se pudo abrir el diario\n";
        return 2;
    }
    try {
        const auto conexion = Conexion::abre(*origen);
        Escribiente escribiente(*conexion, diario, opcion(argumentos, QStringLiteral("--semilla")).toUInt());
        QTextStream(stdout) << "listo\n" << Qt::flush;
        for (;;) {
            escribiente.escribeUna();
        }
    } catch (const ErrorDatos& e) {
        error << e.texto() << "\n";
    }
    return 1;
}
