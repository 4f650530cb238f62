#include "listados/informe_folios.h"

#include "salidas/csv.h"
#include "plataforma/caja_fecha.h"
#include "dominio/clave_fecha.h"
#include "datos/conexion.h"
#include "datos/fila.h"
#include "datos/trabajo_aparte.h"
#include "salidas/libro_xlsx.h"
#include "plataforma/medidas_impresion.h"

#include <QHash>
#include <QSet>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {

const TipoListado Tipos[] = {
    {"Folios", nullptr, false, "Listado  Total  de  Folios  Utilizados", "Clases", false},
    {"LicOtorgadas", "Ok", false, "Listado  de Licencias Emitidas", "Clases Obtenidas", true},
    {"LicDenegadas", "Reprobado", false, "Listado  de  Licencias  Denegadas", "Clases Denegadas",
     false},
    {"LicAnuladasElim", "Anulado", false, "Listado  de  Folios  Inutilizados", "Clases", true},
    {"LicNoDonantes", "Ok", true, "Listado  de  No  Donantes", "Clases", true},
};

const TipoListado PorVencer = {"LicPorVencer", "Ok", false, "Licencias  por  Vencer", "Clases", true, true};

const char* const ColumnasListado[] = {"NumeroLicencia", "Nombres",     "ApPaterno",
                                       "ApMaterno",      "LicActual",   "FechaActual",
                                       "FolioActual",    "Estado"};
const QString ColumnaNoDonante = QStringLiteral("CorrNoDonante");

// Whom to notify: when, who, where they live, what they hold and on which
// folio.
const char* const ColumnasPorVencer[] = {"FechaProximoControl", "NumeroLicencia", "Nombres",
                                         "ApPaterno",           "ApMaterno",      "Domicilio",
                                         "ComunaDomicilio",     "LicActual",      "FolioActual"};

// A granted application of the same RUT stored after this one, by date and
// then by storage: this one was renewed since.
const QString RenovadaDespues = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM TLicencias r WHERE r.NumeroLicencia = TLicencias.NumeroLicencia "
    "AND trim(r.Estado) = ? AND (%1, r.Posicion) > (%2, TLicencias.Posicion))");

// The report's design: its columns on paper with their design headings and,
// for a column of fixed form, the texts it holds: a folio of the valued
// forms' series (two letters, eight digits), a date, a RUT, the longest
// class list or a state. A class list longer than two thirds of them wraps
// at its hyphens, and a folio of another form inside its cell, leaving the
// names their room.
const struct {
    const char* campo;
    const char* encabezado;
    QStringList formas;
    double peso;
    const char* tope = nullptr;
} Diseno[] = {
    {"FolioActual", "Folio", {"@@########"}, 0},
    {"FechaActual", "Fecha", {"##|##|####"}, 0},
    {"FechaProximoControl", "Próximo Control", {"##|##|####"}, 0},
    {"NumeroLicencia", "R.U.T.", {"##.###.###-?"}, 0},
    {"ApPaterno", "Apellido Paterno", {}, 25},
    {"ApMaterno", "Apellido Materno", {}, 25},
    {"Nombres", "Nombres", {}, 36},
    {"Domicilio", "Domicilio", {}, 44},
    {"ComunaDomicilio", "Comuna", {}, 30},
    {"LicActual", "Clases", {"A1-A2-A3-A4-A5-B-C-D-E-F-A1ant-A2ant", "Anulado", "Eliminado"}, 0, "A1-A2-A3-A4-A5-B-C-D-"},
    {"Estado", "Estado", {"Ok", "Reprobado", "Anulado", "Eliminado"}, 0},
    {"CorrNoDonante", "Nº Certificado No Donante", {}, 24},
};

// What each wildcard of a form stands for.
const struct {
    char comodin;
    const char* caracteres;
} Comodines[] = {
    {'#', "0123456789"},
    {'@', "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"},
    {'?', "0123456789K"},
    {'|', "-/."},
};

constexpr double MargenPagina = 15;  // millimetres

}  // namespace

const TipoListado* BuscaTipoListado(const QString& modo)
{
    const QString buscado = modo.trimmed();
    for (const TipoListado& t : Tipos) {
        if (buscado == QLatin1String(t.modo)) {
            return &t;
        }
    }
    return buscado == ModoPorVencer ? &PorVencer : nullptr;
}

QStringList ModosFolios()
{
    QStringList modos;
    for (const TipoListado& t : Tipos) {
        modos << QLatin1String(t.modo);
    }
    return modos;
}

ConsultaFolios ConsultaListado(const TipoListado& tipo, const PeticionFolios& peticion)
{
    ConsultaFolios c;
    if (tipo.porVencer) {
        for (const char* columna : ColumnasPorVencer) {
            c.columnas << QLatin1String(columna);
        }
    } else {
        for (const char* columna : ColumnasListado) {
            c.columnas << QLatin1String(columna);
        }
    }
    if (tipo.noDonantes) {
        c.columnas << ColumnaNoDonante;
    }
    QStringList condiciones;
    if (tipo.estado) {
        condiciones << QStringLiteral("trim(Estado) = ?");
        c.valores << QString::fromLatin1(tipo.estado);
    }
    if (tipo.noDonantes) {
        condiciones << QStringLiteral("EsDonante = ?");
        c.valores << QStringLiteral("No");
    }
    const QString clave = ClaveFechaSql(tipo.porVencer ? QStringLiteral("FechaProximoControl")
                                                       : QStringLiteral("FechaActual"));
    condiciones << clave + QStringLiteral(" >= ?") << clave + QStringLiteral(" <= ?");
    c.valores << ClaveFecha(peticion.desde) << ClaveFecha(peticion.hasta);
    if (tipo.porVencer) {
        condiciones << RenovadaDespues.arg(ClaveFechaSql(QStringLiteral("r.FechaActual")),
                                           ClaveFechaSql(QStringLiteral("TLicencias.FechaActual")));
        c.valores << QString::fromLatin1(tipo.estado);
    }
    // Posicion last: applications of one RUT keep the order they were stored in.
    c.orden = tipo.porVencer ? clave + QStringLiteral(", NumeroLicencia, Posicion")
              : peticion.orden == OrdenFolios::PorFolio ? QStringLiteral("FolioActual, Posicion")
                                                          : QStringLiteral("NumeroLicencia, Posicion");
    c.desde = QStringLiteral("FROM TLicencias WHERE %1").arg(condiciones.join(QStringLiteral(" AND ")));
    return c;
}

namespace {

void recorreDeUnaVez(Conexion& conexion, const TipoListado& tipo, const PeticionFolios& peticion,
                     const std::function<void(const Fila&)>& porFila)
{
    const ConsultaFolios consulta = ConsultaListado(tipo, peticion);
    conexion.recorre(consulta.sql(consulta.columnas.join(QStringLiteral(", "))), consulta.valores, porFila);
}

// The longest range of the due list read in two halves at once: the later
// half's rows wait in memory for the earlier half, and two months of a
// million applications' holders fit there.
constexpr qint64 DiasEnDosMitades = 62;

}  // namespace

void RecorreListado(Conexion& conexion, const TipoListado& tipo, const PeticionFolios& peticion,
                    const std::function<void(const Fila&)>& porFila)
{
    const qint64 dias = peticion.desde.daysTo(peticion.hasta);
    // The due list runs in date order, so its later days can be read apart
    // and handed on after the earlier ones; the other listings run in RUT
    // or folio order over the whole range.
    if (!tipo.porVencer || dias < 1 || dias > DiasEnDosMitades) {
        recorreDeUnaVez(conexion, tipo, peticion, porFila);
        return;
    }
    PeticionFolios primera = peticion;
    primera.hasta = peticion.desde.addDays(dias / 2);
    PeticionFolios segunda = peticion;
    segunda.desde = primera.hasta.addDays(1);
    TrabajoAparte<std::vector<Fila>> despues(conexion, [&](Conexion& suya) {
        std::vector<Fila> filas;
        recorreDeUnaVez(suya, tipo, segunda, [&](const Fila& fila) { filas.push_back(fila); });
        return filas;
    });
    recorreDeUnaVez(conexion, tipo, primera, porFila);
    for (const Fila& fila : despues.resultado()) {
        porFila(fila);
    }
}

QString EncabezadoListado(const TipoListado& tipo, const QString& campo)
{
    if (campo == QLatin1String("LicActual")) {
        return QString::fromLatin1(tipo.encabezadoClases);
    }
    for (const auto& d : Diseno) {
        if (campo == QLatin1String(d.campo)) {
            return QString::fromUtf8(d.encabezado);
        }
    }
    return campo;
}

qint64 EscribeCsvListado(QTextStream& salida, Conexion& conexion, const TipoListado& tipo,
                         const PeticionFolios& peticion)
{
    salida << LineaCsv(ConsultaListado(tipo, peticion).columnas);
    qint64 filas = 0;
    QString linea;
    RecorreListado(conexion, tipo, peticion, [&](const Fila& fila) {
        linea.clear();
        for (int i = 0; i < fila.columnas().cantidad(); ++i) {
            if (i > 0) {
                linea += u',';
            }
            AnadeCampoCsv(linea, fila.texto(i));
        }
        salida << linea << u'\n';
        ++filas;
    });
    return filas;
}

bool EscribeXlsxListado(QIODevice& destino, Conexion& conexion, const TipoListado& tipo,
                        const PeticionFolios& peticion, qint64* filas)
{
    std::vector<ColumnaXlsx> columnas;
    for (const QString& nombre : ConsultaListado(tipo, peticion).columnas) {
        // The listings' date columns are the ones named so; each is headed
        // as the printed listing heads it.
        columnas.push_back({EncabezadoListado(tipo, nombre),
                            nombre.startsWith(QLatin1String("Fecha")) ? TipoCelda::Fecha : TipoCelda::Texto});
    }
    LibroXlsx libro(QString::fromUtf8(tipo.titulo), std::move(columnas));
    QStringList textos;
    *filas = 0;
    RecorreListado(conexion, tipo, peticion, [&](const Fila& fila) {
        textos.clear();
        for (int i = 0; i < fila.columnas().cantidad(); ++i) {
            textos << fila.texto(i);
        }
        libro.agregaFila(textos);
        ++*filas;
    });
    return libro.termina(destino);
}

void AnchosFilas::agrega(double puntos)
{
    // Rounded up, a value the measure says fits its column is never found
    // wider, nor one wider found to fit.
    float guardado = float(puntos);
    if (double(guardado) < puntos) {
        guardado = std::nextafter(guardado, std::numeric_limits<float>::infinity());
    }
    puntosFilas.push_back(guardado);
}

FilasInforme::FilasInforme(qint64 cantidad, Lector lector)
    : cantidad_(std::max<qint64>(0, cantidad)), lector_(std::move(lector))
{
}

void FilasInforme::recorre(const PorFila& porFila) const
{
    constexpr qint64 PorLectura = 2000;
    for (qint64 desde = 0; desde < cantidad_; desde += PorLectura) {
        const std::vector<QStringList> filas = lee(desde, PorLectura);
        for (size_t i = 0; i < filas.size(); ++i) {
            porFila(desde + qint64(i), filas[i]);
        }
    }
}

std::vector<QStringList> FilasInforme::lee(qint64 desde, qint64 cantidad) const
{
    const qint64 primera = std::clamp<qint64>(desde, 0, cantidad_);
    const qint64 ultima = std::clamp<qint64>(primera + cantidad, primera, cantidad_);
    std::vector<qint64> filas(size_t(ultima - primera));
    std::iota(filas.begin(), filas.end(), primera);
    return filas.empty() ? std::vector<QStringList>() : lector_(filas);
}

FilasInforme FilasInforme::dePosiciones(std::shared_ptr<Conexion> conexion, QStringList campos,
                                        std::vector<qint64> posiciones, AnchosFilas anchos)
{
    auto lista = std::make_shared<const std::vector<qint64>>(std::move(posiciones));
    // A row is known by its Posicion: one changed since the listing was
    // made, or made since, does not shift the others.
    FilasInforme filas(qint64(lista->size()), [conexion = std::move(conexion), campos = std::move(campos),
                                               lista](const std::vector<qint64>& cuales) {
        QHash<qint64, qsizetype> lugar;
        QVariantList valores;
        for (size_t i = 0; i < cuales.size(); ++i) {
            const qint64 posicion = (*lista)[size_t(cuales[i])];
            lugar.insert(posicion, qsizetype(i));
            valores << posicion;
        }
        const QStringList marcas(valores.size(), QStringLiteral("?"));
        std::vector<QStringList> leidas(cuales.size());
        conexion->recorre(
            QStringLiteral("SELECT Posicion, %1 FROM TLicencias WHERE Posicion IN (%2)")
                .arg(campos.join(QStringLiteral(", ")), marcas.join(QLatin1Char(','))),
            valores, [&](const Fila& fila) {
                QStringList textos;
                for (int i = 1; i <= campos.size(); ++i) {
                    textos << fila.texto(i);
                }
                const qint64 posicion = fila.valor(QStringLiteral("Posicion")).toLongLong();
                leidas[size_t(lugar.value(posicion))] = std::move(textos);
            });
        return leidas;
    });
    filas.anchos_ = std::make_shared<const AnchosFilas>(std::move(anchos));
    return filas;
}

InformeFolios::InformeFolios() : titulo(QStringLiteral("Listado de Folios"))
{
    for (const auto& d : Diseno) {
        columnas.push_back({QLatin1String(d.campo), QString::fromUtf8(d.encabezado), d.formas, d.peso,
                            QLatin1String(d.tope)});
    }
    QStringList listadas;
    for (const char* columna : ColumnasListado) {
        listadas << QLatin1String(columna);
    }
    muestraSolo(listadas, false);
}

ColumnaInforme& InformeFolios::columna(const QString& campo)
{
    for (ColumnaInforme& c : columnas) {
        if (c.campo == campo) {
            return c;
        }
    }
    throw std::logic_error("El informe de folios no tiene la columna " + campo.toStdString());
}

const ColumnaInforme* InformeFolios::busca(const QString& campo) const
{
    for (const ColumnaInforme& c : columnas) {
        if (c.campo == campo) {
            return &c;
        }
    }
    return nullptr;
}

void InformeFolios::muestraSolo(const QStringList& listadas, bool noDonantes)
{
    for (ColumnaInforme& c : columnas) {
        c.encabezadoOculto = !listadas.contains(c.campo);
        c.campoOculto = c.encabezadoOculto;
    }
    // The non-donor listing selects the classes and the state too, but
    // shows its certificate in their place.
    for (ColumnaInforme* c : {&encabezadoClases(), &segundoEncabezado()}) {
        c->encabezadoOculto = c->encabezadoOculto || noDonantes;
        c->campoOculto = c->encabezadoOculto;
    }
}

void InformeFolios::descartaDatos()
{
    campos.clear();
    filas = FilasInforme();
}

QString InformeFolios::valor(const QStringList& fila, const ColumnaInforme& columna) const
{
    return fila.value(campos.indexOf(columna.campo));
}

namespace {

// The lines a value takes in its column. Most values fit on one: the sum
// of their characters' advances (the printed typeface sets each character
// at its own) says so without laying the text out.
class Renglones {
public:
    QStringList de(const QString& texto, double ancho)
    {
        return cabe(texto, ancho) ? QStringList{texto} : RenglonesImpresos(fuente_, texto, ancho);
    }
    int cuantos(const QString& texto, double ancho)
    {
        return cabe(texto, ancho) ? 1 : int(RenglonesImpresos(fuente_, texto, ancho).size());
    }
    // The width the text takes on one line.
    double ancho(const QString& texto)
    {
        double suma = 0;
        for (const QChar c : texto) {
            suma += avance(c);
        }
        return suma;
    }

private:
    bool cabe(const QString& texto, double ancho) { return this->ancho(texto) <= ancho + HolguraImpresa; }

    double avance(QChar c)
    {
        if (c.unicode() < latin1_.size()) {
            double& medido = latin1_[c.unicode()];
            if (medido < 0) {
                medido = AnchoImpreso(fuente_, QString(c));
            }
            return medido;
        }
        auto otro = avances_.find(c.unicode());
        if (otro == avances_.end()) {
            otro = avances_.insert(c.unicode(), AnchoImpreso(fuente_, QString(c)));
        }
        return *otro;
    }

    QFont fuente_ = PaginacionFolios::letra(TextoPagina::Estilo::Dato);
    std::array<double, 256> latin1_ = [] {
        std::array<double, 256> sinMedir;
        sinMedir.fill(-1);
        return sinMedir;
    }();
    QHash<char16_t, double> avances_;
};

}  // namespace

void PreparaInforme(InformeFolios& informe, const std::shared_ptr<Conexion>& conexion,
                    const TipoListado& tipo, const PeticionFolios& peticion)
{
    const ConsultaFolios consulta = ConsultaListado(tipo, peticion);
    informe.muestraSolo(consulta.columnas, tipo.noDonantes);
    informe.descartaDatos();
    std::vector<qint64> posiciones;
    // One statement reads every row once: its Posicion, its class list and
    // the width of each value. The class column is as wide as the longest
    // class list the listing holds, not the longest one possible: none is
    // cut, and the names and addresses keep the rest of the line.
    const qsizetype clases = consulta.columnas.indexOf(QStringLiteral("LicActual"));
    QSet<QString> listas;
    AnchosFilas anchos{consulta.columnas.size(), {}};
    Renglones renglones;
    conexion->recorre(consulta.sql(QStringLiteral("Posicion, ") + consulta.columnas.join(QStringLiteral(", "))),
                      consulta.valores, [&](const Fila& fila) {
                          posiciones.push_back(fila.valor(QStringLiteral("Posicion")).toLongLong());
                          for (qsizetype i = 0; i < anchos.campos; ++i) {
                              const QString valor = fila.texto(int(i) + 1);
                              anchos.agrega(renglones.ancho(TextoDeCelda(valor)));
                              if (i == clases) {
                                  listas.insert(valor);
                              }
                          }
                      });
    if (!listas.isEmpty()) {
        QStringList formas;
        for (const QString& lista : listas) {
            // A stored text holding a wildcard is measured as that
            // wildcard's widest character: wider, never cut.
            formas << TextoDeCelda(lista);
        }
        informe.encabezadoClases().formas = formas;
    }
    informe.campos = consulta.columnas;
    informe.filas = FilasInforme::dePosiciones(conexion, consulta.columnas, std::move(posiciones), std::move(anchos));
    informe.titulo = QString::fromLatin1(tipo.titulo);
    // Every kind sets the class heading, so that no listing is headed by
    // the text an earlier one left.
    informe.encabezadoClases().encabezado = QString::fromLatin1(tipo.encabezadoClases);
    const QString desde = CajaFecha::formatea(peticion.desde);
    informe.subtitulo = tipo.subtituloConTermino
                            ? QStringLiteral("Informe solicitado fechas: ") + desde +
                                  QStringLiteral(" a ") + CajaFecha::formatea(peticion.hasta)
                            : QStringLiteral("Informe solicitado a la fecha: ") + desde;
}

namespace {

using Estilo = TextoPagina::Estilo;

constexpr double PuntosPorMm = 72 / 25.4;
constexpr double Relleno = 2 * PuntosPorMm;  // between two columns' texts

// The printed typeface is the program's own: each style's line is
// measured once.
double renglon(Estilo estilo)
{
    static const std::array<double, 5> medidos = [] {
        std::array<double, 5> renglones{};
        for (const Estilo e : {Estilo::Titulo, Estilo::Subtitulo, Estilo::Encabezado, Estilo::Dato, Estilo::Pie}) {
            renglones[size_t(e)] = RenglonImpreso(PaginacionFolios::letra(e));
        }
        return renglones;
    }();
    return medidos[size_t(estilo)];
}

// A row of `renglones` lines of data: each line and a quarter of one apart.
double altoFila(int renglones)
{
    return renglon(Estilo::Dato) * (renglones + 0.25);
}

// From the top of the page to the first row: the titles and the headings.
double arribaFilas()
{
    return renglon(Estilo::Titulo) + renglon(Estilo::Subtitulo) + 3 * PuntosPorMm +
           2 * renglon(Estilo::Encabezado) + 1.5 * PuntosPorMm;
}

double altoPie()
{
    return renglon(Estilo::Pie) + 3 * PuntosPorMm;
}

std::vector<LugarColumna> lugaresColumnas(const InformeFolios& informe, double ancho)
{
    const QFont dato = PaginacionFolios::letra(Estilo::Dato);
    const QFont encabezado = PaginacionFolios::letra(Estilo::Encabezado);
    // A column of fixed form also holds the longest word of its heading,
    // which wraps between words only.
    const auto anchoFijo = [&](const ColumnaInforme& col) {
        double palabra = 0;
        for (const QString& p : col.encabezado.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            palabra = std::max(palabra, AnchoImpreso(encabezado, p));
        }
        const double formas = AnchoMayor(col.formas, dato);
        return std::max(col.tope.isEmpty() ? formas : std::min(formas, AnchoImpreso(dato, col.tope)), palabra) + Relleno;
    };
    double fijo = 0;
    double pesos = 0;
    for (const ColumnaInforme& col : informe.columnas) {
        if (col.visible()) {
            fijo += col.formas.isEmpty() ? 0 : anchoFijo(col);
            pesos += col.formas.isEmpty() ? col.peso : 0;
        }
    }
    std::vector<LugarColumna> lugares;
    double x = 0;
    for (const ColumnaInforme& col : informe.columnas) {
        if (col.visible()) {
            const double a = col.formas.isEmpty() ? std::max(0.0, ancho - fijo) * col.peso / pesos : anchoFijo(col);
            lugares.push_back({&col, x, a});
            x += a;
        }
    }
    return lugares;
}

// Every shown value of a row, by column, as the lines it takes.
std::vector<QStringList> celdas(const InformeFolios& informe, const std::vector<LugarColumna>& lugares,
                                const QStringList& fila, Renglones& renglones)
{
    std::vector<QStringList> lineas;
    for (const LugarColumna& l : lugares) {
        lineas.push_back(l.columna->campoOculto
                             ? QStringList()
                             : renglones.de(TextoDeCelda(informe.valor(fila, *l.columna)), l.ancho - Relleno));
    }
    return lineas;
}

// The lines of a row's tallest cell.
int renglonesFila(const InformeFolios& informe, const std::vector<LugarColumna>& lugares, const QStringList& fila,
                  Renglones& renglones)
{
    int mayor = 1;
    for (const LugarColumna& l : lugares) {
        if (!l.columna->campoOculto) {
            mayor = std::max(mayor, renglones.cuantos(TextoDeCelda(informe.valor(fila, *l.columna)), l.ancho - Relleno));
        }
    }
    return mayor;
}

}  // namespace

// Where the pages of a listing break on a paper: the first row of each
// page, found for the room the rows have and the columns' widths.
struct CortesInforme {
    double altoFilas;
    std::vector<double> anchos;
    std::vector<qint64> primeras;
    int paginas;
};

namespace {

std::vector<double> anchosDe(const std::vector<LugarColumna>& lugares)
{
    std::vector<double> anchos;
    for (const LugarColumna& l : lugares) {
        anchos.push_back(l.columna->campoOculto ? 0 : l.ancho);
    }
    return anchos;
}

// The lines each row takes. With the widths measured when the rows were
// read, only the rows holding a value wider than its column are read again;
// without them, every row is read once.
std::vector<quint8> lineasFilas(const InformeFolios& informe, const std::vector<LugarColumna>& lugares)
{
    std::vector<quint8> lineas(size_t(informe.filas.cantidad()), 1);
    Renglones renglones;
    const auto cuenta = [&](qint64 fila, const QStringList& valores) {
        if (fila >= 0 && fila < qint64(lineas.size())) {
            lineas[size_t(fila)] = quint8(std::min(255, renglonesFila(informe, lugares, valores, renglones)));
        }
    };
    const AnchosFilas* anchos = informe.filas.anchos();
    if (!anchos) {
        informe.filas.recorre(cuenta);
        return lineas;
    }
    std::vector<std::pair<qsizetype, double>> caben;  // each shown field and the widest that fits its column
    for (const LugarColumna& l : lugares) {
        const qsizetype campo = informe.campos.indexOf(l.columna->campo);
        if (!l.columna->campoOculto && campo >= 0 && campo < anchos->campos) {
            caben.push_back({campo, l.ancho - Relleno + HolguraImpresa});
        }
    }
    std::vector<qint64> anchas;
    for (qint64 fila = 0; fila < qint64(lineas.size()); ++fila) {
        if (std::any_of(caben.begin(), caben.end(),
                        [&](const auto& c) { return anchos->puntos(fila, c.first) > c.second; })) {
            anchas.push_back(fila);
        }
    }
    constexpr size_t PorLectura = 2000;
    for (size_t desde = 0; desde < anchas.size(); desde += PorLectura) {
        const std::vector<qint64> tramo(anchas.begin() + qsizetype(desde),
                                        anchas.begin() + qsizetype(std::min(anchas.size(), desde + PorLectura)));
        const std::vector<QStringList> filas = informe.filas.lee(tramo);
        for (size_t i = 0; i < filas.size(); ++i) {
            cuenta(tramo[i], filas[i]);
        }
    }
    return lineas;
}

// A page takes rows while they fit, and the row count needs one line after
// the last row.
std::shared_ptr<const CortesInforme> buscaCortes(const InformeFolios& informe,
                                                  const std::vector<LugarColumna>& lugares, double altoFilas)
{
    auto cortes = std::make_shared<CortesInforme>(CortesInforme{altoFilas, anchosDe(lugares), {0}, 1});
    const std::vector<quint8> lineas = lineasFilas(informe, lugares);
    double ocupado = 0;
    for (size_t fila = 0; fila < lineas.size(); ++fila) {
        const double alto = altoFila(lineas[fila]);
        if (ocupado > 0 && ocupado + alto > altoFilas) {
            cortes->primeras.push_back(qint64(fila));
            ocupado = 0;
        }
        ocupado += alto;
    }
    cortes->paginas = int(cortes->primeras.size()) + (ocupado > 0 && ocupado + altoFila(1) > altoFilas ? 1 : 0);
    return cortes;
}

}  // namespace

PaginacionFolios::PaginacionFolios(const InformeFolios& informe, const QPaintDevice& dispositivo)
    : PaginacionFolios(informe, dispositivo, HojaDe(dispositivo))
{
}

PaginacionFolios::PaginacionFolios(const InformeFolios& informe, const QPaintDevice& dispositivo,
                                   const QPageLayout& hoja)
    : informe_(informe),
      area_(hoja.paintRect(QPageLayout::Point).size()),
      escala_(dispositivo.logicalDpiY() / 72.0),
      lugares_(lugaresColumnas(informe, area_.width()))
{
    const double altoFilas = area_.height() - altoPie() - arribaFilas();
    std::shared_ptr<const CortesInforme>& hallados = informe.filas.cortes();
    if (!hallados || hallados->altoFilas != altoFilas || hallados->anchos != anchosDe(lugares_)) {
        hallados = buscaCortes(informe, lugares_, altoFilas);
    }
    cortes_ = hallados;
}

int PaginacionFolios::paginas() const
{
    return cortes_->paginas;
}

QFont PaginacionFolios::letra(TextoPagina::Estilo estilo)
{
    switch (estilo) {
    case Estilo::Titulo:
        return FuenteImpresa(14, true);
    case Estilo::Subtitulo:
        return FuenteImpresa(10);
    case Estilo::Encabezado:
        return FuenteImpresa(8, true);
    case Estilo::Dato:
        return FuenteImpresa(8);
    case Estilo::Pie:
        break;
    }
    return FuenteImpresa(7);
}

double AnchoMayor(const QStringList& formas, const QFont& fuente)
{
    QHash<QChar, double> anchos;  // each character measured once
    const auto ancho = [&](QChar c) {
        auto medido = anchos.constFind(c);
        return medido != anchos.constEnd() ? *medido : *anchos.insert(c, AnchoImpreso(fuente, QString(c)));
    };
    double mayor = 0;
    for (const QString& forma : formas) {
        QString texto;
        double suma = 0;  // glyph by glyph, as if no pair were kerned closer
        for (const QChar c : forma) {
            QString opciones(c);
            for (const auto& w : Comodines) {
                if (c == QLatin1Char(w.comodin)) {
                    opciones = QLatin1String(w.caracteres);
                }
            }
            const auto ancha =
                std::max_element(opciones.begin(), opciones.end(), [&](QChar a, QChar b) { return ancho(a) < ancho(b); });
            texto += *ancha;
            suma += ancho(*ancha);
        }
        mayor = std::max({mayor, suma, AnchoImpreso(fuente, texto)});
    }
    return mayor;
}

QString TextoDeCelda(const QString& valor)
{
    // Most values hold no line break and no blank at either end: they are
    // shown as they are, without a pass of the pattern.
    static const QString Saltos = QStringLiteral("\n\r\v\f\u0085\u2028\u2029");
    const bool comoEs = std::none_of(valor.begin(), valor.end(), [](QChar c) { return Saltos.contains(c); }) &&
                        (valor.isEmpty() || (!valor.front().isSpace() && !valor.back().isSpace()));
    if (comoEs) {
        return valor;
    }
    static const QRegularExpression saltos(QStringLiteral("\\r\\n|[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    return QString(valor).replace(saltos, QStringLiteral(" ")).trimmed();
}

ComposicionPagina PaginacionFolios::compone(int pagina) const
{
    // Laid out in points, handed over in the device's units.
    ComposicionPagina c;
    const auto texto = [&](const QRectF& caja, const QString& t, Estilo estilo, int alineacion) {
        c.textos.push_back({QRectF(caja.topLeft() * escala_, caja.size() * escala_), t, estilo, alineacion});
    };
    const auto linea = [&](double y) { c.lineas.emplace_back(0, y * escala_, area_.width() * escala_, y * escala_); };
    const double ancho = area_.width();

    double y = 0;
    texto(QRectF(0, y, ancho, renglon(Estilo::Titulo)), informe_.titulo, Estilo::Titulo, Qt::AlignHCenter | Qt::AlignTop);
    y += renglon(Estilo::Titulo);
    texto(QRectF(0, y, ancho, renglon(Estilo::Subtitulo)), informe_.subtitulo, Estilo::Subtitulo,
          Qt::AlignHCenter | Qt::AlignTop);
    y += renglon(Estilo::Subtitulo) + 3 * PuntosPorMm;

    // A heading wraps between its words, its last line on the rule.
    const double alto = renglon(Estilo::Encabezado);
    for (const LugarColumna& l : lugares_) {
        if (l.columna->encabezadoOculto) {
            continue;
        }
        const QStringList lineas = RenglonesImpresos(letra(Estilo::Encabezado), l.columna->encabezado, l.ancho - Relleno);
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            const double arriba = y + (2 - lineas.size() + i) * alto;
            texto(QRectF(l.x + Relleno / 2, arriba, l.ancho - Relleno, alto), lineas[i], Estilo::Encabezado,
                  Qt::AlignLeft | Qt::AlignBottom);
        }
    }
    const double primera = arribaFilas();
    linea(primera - 0.5 * PuntosPorMm);

    const qint64 desde = cortes_->primeras.at(size_t(std::min(pagina, int(cortes_->primeras.size()) - 1)));
    const qint64 hasta = size_t(pagina + 1) < cortes_->primeras.size() ? cortes_->primeras[size_t(pagina) + 1]
                                                                      : informe_.filas.cantidad();
    const std::vector<QStringList> filas =
        pagina < int(cortes_->primeras.size()) ? informe_.filas.lee(desde, hasta - desde) : std::vector<QStringList>();
    Renglones renglones;
    const double renglonDato = renglon(Estilo::Dato);
    double arriba = primera;
    for (const QStringList& fila : filas) {
        const std::vector<QStringList> valores = celdas(informe_, lugares_, fila, renglones);
        int lineasFila = 1;
        for (size_t k = 0; k < lugares_.size(); ++k) {
            const LugarColumna& l = lugares_[k];
            lineasFila = std::max(lineasFila, int(valores[k].size()));
            for (qsizetype i = 0; i < valores[k].size(); ++i) {
                texto(QRectF(l.x + Relleno / 2, arriba + renglonDato * (0.125 + double(i)), l.ancho - Relleno, renglonDato),
                      valores[k][i], Estilo::Dato, Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        arriba += altoFila(lineasFila);
    }
    if (pagina == paginas() - 1) {
        texto(QRectF(0, arriba, ancho, altoFila(1)), QStringLiteral("Total de registros: %1").arg(informe_.filas.cantidad()),
              Estilo::Encabezado, Qt::AlignLeft | Qt::AlignVCenter);
    }

    const double pie = renglon(Estilo::Pie);
    const double arribaPie = area_.height() - pie;
    linea(arribaPie - PuntosPorMm);
    texto(QRectF(0, arribaPie, ancho, pie), QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(paginas()),
          Estilo::Pie, Qt::AlignRight | Qt::AlignBottom);
    return c;
}

QPageLayout PaginaInforme()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                       QMarginsF(MargenPagina, MargenPagina, MargenPagina, MargenPagina),
                       QPageLayout::Millimeter);
}

QPageLayout HojaDe(const QPaintDevice& dispositivo)
{
    const auto* paginado = dynamic_cast<const QPagedPaintDevice*>(&dispositivo);
    return paginado ? paginado->pageLayout() : PaginaInforme();
}

void PintaPaginaFolios(QPainter& pintor, const InformeFolios& informe, int pagina)
{
    PintaPaginaFolios(pintor, informe, pagina, HojaDe(*pintor.device()));
}

void PintaPaginaFolios(QPainter& pintor, const InformeFolios& informe, int pagina,
                       const QPageLayout& hoja)
{
    const PaginacionFolios paginacion(informe, *pintor.device(), hoja);
    const ComposicionPagina c = paginacion.compone(pagina);
    pintor.save();
    pintor.setPen(QPen(Qt::black, pintor.device()->logicalDpiY() / 25.4 * 0.25));
    for (const QLineF& l : c.lineas) {
        pintor.drawLine(l);
    }
    for (const TextoPagina& t : c.textos) {
        DibujaTextoImpreso(pintor, pintor.device()->logicalDpiY(), t.caja, t.alineacion, paginacion.letra(t.estilo),
                           t.texto);
    }
    pintor.restore();
}

bool ImprimeInforme(QPagedPaintDevice& destino, const InformeFolios& informe)
{
    QPainter pintor;
    if (!pintor.begin(&destino)) {
        return false;
    }
    const int paginas = PaginacionFolios(informe, destino).paginas();
    for (int p = 0; p < paginas; ++p) {
        if (p > 0) {
            destino.newPage();
        }
        PintaPaginaFolios(pintor, informe, p);
    }
    return pintor.end();
}

bool GuardaPdfInforme(QIODevice& destino, const InformeFolios& informe)
{
    QPdfWriter pdf(&destino);
    pdf.setTitle(informe.titulo);
    pdf.setPageLayout(PaginaInforme());
    return ImprimeInforme(pdf, informe);
}
