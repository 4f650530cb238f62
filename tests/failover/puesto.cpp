// A workstation of the failover proof, and the check that follows it.
//
//   puesto registra --db DIRECCION --serie N --diario ARCHIVO
// registers applications through the program's register service, one after
// another, until SIGTERM, as a clerk with a pile of valued forms would. It
// logs each folio it saw stored. A registration whose answer was lost (the
// server went away after the statements were sent) is in doubt: once the
// database answers again the workstation looks its folio up and logs what it
// found; a folio not stored is registered again, as the clerk would. It also
// logs how long it took from its first failure to its next registration.
// Prints "listo" once it has registered its first application.
//
//   puesto comprueba --db DIRECCION --reanuda-en SEGUNDOS DIARIO...
// reads the workstations' logs and the database they wrote to, and checks
// that every folio a workstation saw stored is there, as it sent it; that
// the database holds no folio twice and none that no workstation saw
// stored; that every registration in doubt was resolved; and that each
// workstation noticed the failure and registered again within SECONDS. It
// prints one line of figures, and each fault found; exit 0 only when there
// is none.

#include "datos/conexion.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <csignal>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace {

volatile std::sig_atomic_t detenido = 0;

// Names with what a form meets: accents, an eñe, apostrophes, a long one.
const char* const Nombres[] = {"JOSÉ D'ARTAGNAN", "MARÍA PEÑA", "ÑUÑOA O'HIGGINS",
                               "ANA", "BERNARDO DE LA CRUZ Y SAN MARTÍN DEL VALLE ALTO"};
constexpr int PausaTrasFallaMs = 100;
constexpr int FallasMostradas = 20;
// Each workstation's folios: its series times this, onward.
constexpr qint64 FoliosPorSerie = 10'000'000;

qint64 numeroDeFolio(const QString& folio)
{
    return folio.mid(2).toLongLong();
}

QString folioDe(qint64 numero)
{
    return QStringLiteral("CA%1").arg(numero, 8, 10, QLatin1Char('0'));
}

// The name a folio's application carries, so that the check knows what
// was sent without a log of every column.
QString nombreDe(const QString& folio)
{
    return QString::fromUtf8(Nombres[numeroDeFolio(folio) % std::size(Nombres)]);
}

Solicitud solicitudDe(qint64 numero)
{
    Solicitud s;
    s.actual.folio = folioDe(numero);
    s.actual.fecha = QDate::currentDate();
    s.solicitante.nombres = nombreDe(s.actual.folio);
    s.estado.estado = Estados::Ok;
    return s;
}

QString opcion(const QStringList& argumentos, const QString& nombre)
{
    const qsizetype i = argumentos.indexOf(nombre);
    return i > 0 && i + 1 < argumentos.size() ? argumentos.at(i + 1) : QString();
}

// The log's lines: "guardada FOLIO", "en_duda FOLIO", "resuelta FOLIO
// guardada|ausente", "reanuda MILISEGUNDOS" and "anomalia TEXTO".
class Diario {
public:
    explicit Diario(const QString& ruta) : archivo_(ruta)
    {
        abierto_ = archivo_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    bool abierto() const { return abierto_; }
    void anota(const QString& linea)
    {
        const QByteArray bytes = (linea + QLatin1Char('\n')).toUtf8();
        if (archivo_.write(bytes) != bytes.size()) {
            throw std::runtime_error("no se pudo escribir el diario " + archivo_.fileName().toStdString());
        }
    }

private:
    QFile archivo_;
    bool abierto_ = false;
};

class Puesto {
public:
    Puesto(Conexion& conexion, Diario& diario, int serie)
        : conexion_(conexion), diario_(diario), registro_(conexion), siguiente_(serie * FoliosPorSerie)
    {
    }

    // One registration, or one failed try of it.
    void registraUna()
    {
        if (!pendiente_) {
            pendiente_ = solicitudDe(siguiente_++);
        }
        const QString folio = pendiente_->actual.folio;
        try {
            const ResultadoRegistro resultado = registro_.registra(*pendiente_);
            if (resultado.desenlace != DesenlaceRegistro::Hecho) {
                // Only a failure that hid a commit leads here.
                diario_.anota(QStringLiteral("anomalia %1 ya estaba registrado sin que este puesto lo viera").arg(folio));
            } else {
                diario_.anota(QStringLiteral("guardada ") + folio);
                anotaReanudacion();
            }
            pendiente_.reset();
        } catch (const ErrorDatos& e) {
            notaFalla(e);
            // A connection refused sent nothing; any other failure may have
            // come after the commit reached the server.
            if (e.causa() != CausaDatos::SinConexion) {
                diario_.anota(QStringLiteral("en_duda ") + folio);
                resuelve(folio);
            }
        }
    }

private:
    // Looks the folio up until the database answers.
    void resuelve(const QString& folio)
    {
        while (!detenido) {
            try {
                const bool guardada = RepositorioSolicitudes(conexion_).posicionDelFolio(folio).has_value();
                diario_.anota(QStringLiteral("resuelta %1 %2").arg(folio, guardada ? QStringLiteral("guardada")
                                                                                   : QStringLiteral("ausente")));
                if (guardada) {
                    pendiente_.reset();
                }
                return;
            } catch (const ErrorDatos& e) {
                notaFalla(e);
            }
        }
    }

    // Each failure unlike the one before is said once, for whoever looks
    // into a run that failed.
    void notaFalla(const ErrorDatos& e)
    {
        if (!caida_.isValid()) {
            caida_.start();
        }
        if (e.texto() != ultimaFalla_) {
            ultimaFalla_ = e.texto();
            std::cerr << "puesto: " << ultimaFalla_.toStdString() << "\n";
        }
        QThread::msleep(PausaTrasFallaMs);
    }

    // The first registration after the first failure.
    void anotaReanudacion()
    {
        if (caida_.isValid() && !reanudado_) {
            reanudado_ = true;
            diario_.anota(QStringLiteral("reanuda %1").arg(caida_.elapsed()));
        }
    }

    Conexion& conexion_;
    Diario& diario_;
    RegistroSolicitudes registro_;
    qint64 siguiente_;
    std::optional<Solicitud> pendiente_;
    QElapsedTimer caida_;
    bool reanudado_ = false;
    QString ultimaFalla_;
};

int registra(const OrigenDatos& origen, const QStringList& argumentos)
{
    Diario diario(opcion(argumentos, QStringLiteral("--diario")));
    const int serie = opcion(argumentos, QStringLiteral("--serie")).toInt();
    if (!diario.abierto() || serie < 1) {
        std::cerr << "puesto: falta --diario o --serie\n";
        return 2;
    }
    std::signal(SIGTERM, [](int) { detenido = 1; });
    try {
        const auto conexion = Conexion::abre(origen);
        Puesto puesto(*conexion, diario, serie);
        puesto.registraUna();
        std::cout << "listo" << std::endl;
        while (!detenido) {
            puesto.registraUna();
        }
    } catch (const std::exception& e) {
        std::cerr << "puesto: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// What the workstations' logs say.
struct Vistas {
    QSet<QString> guardadas;  // seen stored, at once or when resolved
    int enDuda = 0;
    int resueltas = 0;
    int resueltasGuardadas = 0;
    QStringList fallas;
    qint64 reanudaMaxMs = 0;
};

void leeDiario(const QString& ruta, qint64 limiteMs, Vistas& vistas)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        vistas.fallas << QStringLiteral("no se pudo leer el diario %1").arg(ruta);
        return;
    }
    std::optional<qint64> reanuda;
    QTextStream lector(&archivo);
    while (!lector.atEnd()) {
        const QStringList partes = lector.readLine().split(QLatin1Char(' '));
        const QString& tipo = partes.at(0);
        if (tipo == QLatin1String("guardada") ||
            (tipo == QLatin1String("resuelta") && partes.value(2) == QLatin1String("guardada"))) {
            vistas.guardadas.insert(partes.value(1));
        }
        vistas.enDuda += tipo == QLatin1String("en_duda");
        vistas.resueltas += tipo == QLatin1String("resuelta");
        vistas.resueltasGuardadas += tipo == QLatin1String("resuelta") && partes.value(2) == QLatin1String("guardada");
        if (tipo == QLatin1String("reanuda")) {
            reanuda = partes.value(1).toLongLong();
        }
        if (tipo == QLatin1String("anomalia")) {
            vistas.fallas << ruta + QStringLiteral(": ") + partes.mid(1).join(QLatin1Char(' '));
        }
    }
    if (!reanuda) {
        vistas.fallas << QStringLiteral("%1: el puesto no volvió a registrar tras la caída").arg(ruta);
    } else {
        vistas.reanudaMaxMs = std::max(vistas.reanudaMaxMs, *reanuda);
        if (*reanuda > limiteMs) {
            vistas.fallas << QStringLiteral("%1: el puesto tardó %2 s en volver a registrar")
                                 .arg(ruta)
                                 .arg(double(*reanuda) / 1000, 0, 'f', 1);
        }
    }
}

// Every folio the database holds, against what the workstations saw.
void compruebaBase(Conexion& conexion, const Vistas& vistas, QStringList& fallas)
{
    QHash<QString, int> veces;
    conexion.recorre(QStringLiteral("SELECT FolioActual, Nombres FROM TLicencias"), {}, [&](const Fila& f) {
        const QString folio = f.texto(QStringLiteral("FolioActual"));
        if (++veces[folio] == 2) {
            fallas << QStringLiteral("el folio %1 está guardado más de una vez").arg(folio);
        }
        if (!vistas.guardadas.contains(folio)) {
            fallas << QStringLiteral("el folio %1 está guardado sin que ningún puesto lo viera").arg(folio);
        } else if (f.texto(QStringLiteral("Nombres")) != nombreDe(folio)) {
            fallas << QStringLiteral("el folio %1 no guarda lo que se envió").arg(folio);
        }
    });
    for (const QString& folio : vistas.guardadas) {
        if (!veces.contains(folio)) {
            fallas << QStringLiteral("el folio %1, que un puesto vio guardado, no está en la base").arg(folio);
        }
    }
}

int comprueba(const OrigenDatos& origen, const QStringList& argumentos)
{
    const double limite = opcion(argumentos, QStringLiteral("--reanuda-en")).toDouble();
    const QStringList diarios = argumentos.mid(argumentos.indexOf(QStringLiteral("--reanuda-en")) + 2);
    if (limite <= 0 || diarios.isEmpty()) {
        std::cerr << "puesto: falta --reanuda-en o los diarios\n";
        return 2;
    }
    Vistas vistas;
    for (const QString& diario : diarios) {
        leeDiario(diario, qint64(limite * 1000), vistas);
    }
    if (vistas.resueltas != vistas.enDuda) {
        vistas.fallas << QStringLiteral("%1 registros en duda quedaron sin resolver").arg(vistas.enDuda - vistas.resueltas);
    }
    try {
        const auto conexion = Conexion::abre(origen);
        compruebaBase(*conexion, vistas, vistas.fallas);
    } catch (const ErrorDatos& e) {
        vistas.fallas << e.texto();
    }
    std::cout << QStringLiteral("[failover] %1 procesos: %2 registradas, %3 en duda (%4 resueltas, %5 de ellas guardadas), "
                                 "reanudan en %6 s")
                     .arg(diarios.size())
                     .arg(vistas.guardadas.size())
                     .arg(vistas.enDuda)
                     .arg(vistas.resueltas)
                     .arg(vistas.resueltasGuardadas)
                     .arg(double(vistas.reanudaMaxMs) / 1000, 0, 'f', 1)
                     .toStdString()
              << std::endl;
    for (const QString& falla : vistas.fallas.mid(0, FallasMostradas)) {
        std::cout << "FALLA: " << falla.toStdString() << "\n";
    }
    if (vistas.fallas.size() > FallasMostradas) {
        std::cout << "FALLA: y " << vistas.fallas.size() - FallasMostradas << " más\n";
    }
    return vistas.fallas.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments();
    QString problema;
    const auto origen = OrigenDatos::interpreta(opcion(argumentos, QStringLiteral("--db")), &problema);
    if (!origen) {
        std::cerr << "puesto: " << problema.toStdString() << "\n";
        return 2;
    }
    const QString orden = argumentos.value(1);
    if (orden == QLatin1String("registra")) {
        return registra(*origen, argumentos);
    }
    if (orden == QLatin1String("comprueba")) {
        return comprueba(*origen, argumentos);
    }
    std::cerr << "puesto: use «registra» o «comprueba»\n";
    return 2;
}
