/*
 * Builds the folio listings over TLicencias. ConsultaListado turns a listing kind and a date range
 * into a column list, the query text from FROM onward, and the bound values. RecorreListado
 * streams rows from that query into the CSV and XLSX writers. For paged output, PreparaInforme
 * reads only positions and class lists, and leaves in InformeFolios a FilasInforme that fetches
 * one page's rows by position on demand. PaginacionFolios derives rows per page from the paper in
 * points and composes each page as texts and lines, which PintaPaginaFolios paints and
 * ImprimeInforme repeats page by page. PreparaInforme must run first, since page counts come from
 * its row count.
 */
#include "listings/informe_folios.h"

#include "shell/csv.h"
#include "platform/caja_fecha.h"
#include "dominio/clave_fecha.h"
#include "shell/datos/conexion.h"
#include "shell/datos/fila.h"
#include "shell/datos/trabajo_aparte.h"
#include "shell/libro_xlsx.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QPageLayout>
#include <QPageSize>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// ModosFolios offers these modes in this order. A null state, as for Folios, adds no state
// condition, so that listing spans every state.
const TipoListado Tipos[] = {
    {"Folios", nullptr, false, "Listado  Total  de  Folios  Utilizados", "Clases", false},
    {"LicOtorgadas", "Ok", false, "Listado  de Licencias Emitidas", "Clases Obtenidas", true},
    {"LicDenegadas", "Reprobado", false, "Listado  de  Licencias  Denegadas", "Clases Denegadas",
     false},
    {"LicAnuladasElim", "Anulado", false, "Listado  de  Folios  Inutilizados", "Clases", true},
    {"LicNoDonantes", "Ok", true, "Listado  de  No  Donantes", "Clases", true},
};

// Kept out of Tipos, so ModosFolios never offers it; only ModoPorVencer reaches it through
// BuscaTipoListado.
const TipoListado PorVencer = {"LicPorVencer", "Ok", false, "Licencias  por  Vencer", "Clases", true, true};

// These are also the columns InformeFolios shows before any listing is prepared.
const char* const ColumnasListado[] = {"NumeroLicencia", "Nombres",     "ApPaterno",
                                       "ApMaterno",      "LicActual",   "FechaActual",
                                       "FolioActual",    "Estado"};
// Appended after the other columns for the non-donor listing only.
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
// for a column of fixed form, the texts it holds: a folio of ten letters or
// digits, a date, a RUT, the longest class list or a state.
const struct {
    const char* campo;
    const char* encabezado;
    // Sample texts whose wildcards, listed in Comodines, AnchoMayor widens to their broadest
    // character to size a fixed column.
    QStringList formas;
    // Used only by columns without forms: their share of the width left after the fixed columns.
    double peso;
} Diseno[] = {
    {"FolioActual", "Folio", {"@@@@@@@@@@"}, 0},
    {"FechaActual", "Fecha", {"##|##|####"}, 0},
    {"FechaProximoControl", "Próximo Control", {"##|##|####"}, 0},
    {"NumeroLicencia", "R.U.T.", {"##.###.###-?"}, 0},
    {"ApPaterno", "Apellido Paterno", {}, 25},
    {"ApMaterno", "Apellido Materno", {}, 25},
    {"Nombres", "Nombres", {}, 36},
    {"Domicilio", "Domicilio", {}, 44},
    {"ComunaDomicilio", "Comuna", {}, 30},
    {"LicActual", "Clases", {"A1-A2-A3-A4-A5-B-C-D-E-F-A1ant-A2ant", "Anulado", "Eliminado"}, 0},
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

// Applied on all four sides of PaginaInforme.
constexpr double MargenPagina = 15;  // millimetres

}  // namespace

// The comparison is exact and case-sensitive after trimming; an unknown mode returns nullptr.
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

// Bound values must follow the placeholders in order: the state, "No", the two dates, and for the
// due list the state again. For LicPorVencer the conditions are the state, the key of
// FechaProximoControl at or above desde, at or below hasta, and the RenovadaDespues clause, with
// values Ok, desde, hasta, Ok. Both date bounds are inclusive.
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
        // The comparison is by date key and then by Posicion, so a granted application on the same
        // date that was stored later also counts as a renewal.
        condiciones << RenovadaDespues.arg(ClaveFechaSql(QStringLiteral("r.FechaActual")),
                                           ClaveFechaSql(QStringLiteral("TLicencias.FechaActual")));
        // Binds the r.Estado placeholder of RenovadaDespues. It comes after the dates because that
        // clause is appended last.
        c.valores << QString::fromLatin1(tipo.estado);
    }
    // Posicion last: applications of one RUT keep the order they were stored in.
    const QString orden = tipo.porVencer ? clave + QStringLiteral(", NumeroLicencia, Posicion")
                          : peticion.orden == OrdenFolios::PorFolio
                              ? QStringLiteral("FolioActual, Posicion")
                              : QStringLiteral("NumeroLicencia, Posicion");
    // The select list is left out, so consulta.sql can wrap the same filter around full rows,
    // positions only, or any other column list.
    c.desde = QStringLiteral("FROM TLicencias WHERE %1 ORDER BY %2")
                  .arg(condiciones.join(QStringLiteral(" AND ")), orden);
    return c;
}

namespace {

void recorreDeUnaVez(Conexion& conexion, const TipoListado& tipo, const PeticionFolios& peticion,
                     const std::function<void(const Fila&)>& porFila)
{
    const ConsultaFolios consulta = ConsultaListado(tipo, peticion);
    // One query; rows reach porFila as the connection yields them.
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
    // For example, 1 to 31 March gives 30 days: the first half runs to 16 March and the second
    // from 17 to 31 March.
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
    // The later half runs on its own connection and collects its rows in memory while this thread
    // streams the earlier half. Because the due list is ordered by date first, handing the
    // collected rows on afterwards keeps the single query's order.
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

// Writes one header line of column names, then one line per row, and returns the row count without
// the header. The line buffer is cleared and reused for each row.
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

// filas must point to a counter; it is zeroed first and counts the rows added. Columns whose names
// start with Fecha become date cells. The result is whatever libro.termina returns.
bool EscribeXlsxListado(QIODevice& destino, Conexion& conexion, const TipoListado& tipo,
                        const PeticionFolios& peticion, qint64* filas)
{
    std::vector<ColumnaXlsx> columnas;
    for (const QString& nombre : ConsultaListado(tipo, peticion).columnas) {
        // The listings' date columns are the ones named so.
        columnas.push_back({nombre, nombre.startsWith(QLatin1String("Fecha")) ? TipoCelda::Fecha : TipoCelda::Texto});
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

// A negative count is treated as zero.
FilasInforme::FilasInforme(qint64 cantidad, Lector lector)
    : cantidad_(std::max<qint64>(0, cantidad)), lector_(std::move(lector))
{
}

// The range is clamped to the rows that exist. With 100 rows, lee(90, 25) reads rows 90 to 99, and
// lee(120, 5) returns nothing without calling the reader.
std::vector<QStringList> FilasInforme::lee(qint64 desde, qint64 cantidad) const
{
    const qint64 primera = std::clamp<qint64>(desde, 0, cantidad_);
    const qint64 ultima = std::clamp<qint64>(primera + cantidad, primera, cantidad_);
    return primera == ultima ? std::vector<QStringList>() : lector_(primera, ultima - primera);
}

// The positions are shared by every copy of the reader, and the connection is kept alive by it.
// Each call fetches one slice with an IN list; lugar maps each position to its slot, so rows land
// in listing order whatever order the database returns them in. Field 0 is Posicion, so the listed
// fields start at 1. A slot whose position is not found stays an empty list.
FilasInforme FilasInforme::dePosiciones(std::shared_ptr<Conexion> conexion, QStringList campos,
                                        std::vector<qint64> posiciones)
{
    auto lista = std::make_shared<const std::vector<qint64>>(std::move(posiciones));
    const qint64 total = qint64(lista->size());
    return FilasInforme(total, [conexion = std::move(conexion), campos = std::move(campos),
                                   lista](qint64 desde, qint64 cantidad) {
        QHash<qint64, qsizetype> lugar;
        QVariantList valores;
        for (qint64 i = desde; i < desde + cantidad; ++i) {
            lugar.insert((*lista)[size_t(i)], qsizetype(i - desde));
            valores << (*lista)[size_t(i)];
        }
        // One placeholder per position in the slice.
        const QStringList marcas(valores.size(), QStringLiteral("?"));
        std::vector<QStringList> filas(static_cast<size_t>(cantidad));
        conexion->recorre(
            QStringLiteral("SELECT Posicion, %1 FROM TLicencias WHERE Posicion IN (%2)")
                .arg(campos.join(QStringLiteral(", ")), marcas.join(QLatin1Char(','))),
            valores, [&](const Fila& fila) {
                QStringList textos;
                for (int i = 1; i <= campos.size(); ++i) {
                    textos << fila.texto(i);
                }
                const qint64 posicion = fila.valor(QStringLiteral("Posicion")).toLongLong();
                filas[size_t(lugar.value(posicion))] = std::move(textos);
            });
        return filas;
    });
}

// Columns follow Diseno's order, and only ColumnasListado is shown until a listing is prepared.
InformeFolios::InformeFolios() : titulo(QStringLiteral("Listado de Folios"))
{
    for (const auto& d : Diseno) {
        columnas.push_back({QLatin1String(d.campo), QString::fromUtf8(d.encabezado), d.formas, d.peso});
    }
    QStringList listadas;
    for (const char* columna : ColumnasListado) {
        listadas << QLatin1String(columna);
    }
    muestraSolo(listadas, false);
}

// Throws logic_error for a field the design lacks; busca returns nullptr instead.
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

// Every column not named in listadas hides both its heading and its cells.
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

// A field the current query did not select yields an empty text, because QStringList::value
// returns a default for an index of −1.
QString InformeFolios::valor(const QStringList& fila, const ColumnaInforme& columna) const
{
    return fila.value(campos.indexOf(columna.campo));
}

// The steps run in order: choose the shown columns, drop the previous rows, read positions and
// class lists in a single pass, then set the fields, the lazy rows, the titles and the subtitle.
// For an empty listing the class column keeps the forms it already had.
void PreparaInforme(InformeFolios& informe, const std::shared_ptr<Conexion>& conexion,
                    const TipoListado& tipo, const PeticionFolios& peticion)
{
    const ConsultaFolios consulta = ConsultaListado(tipo, peticion);
    informe.muestraSolo(consulta.columnas, tipo.noDonantes);
    informe.descartaDatos();
    std::vector<qint64> posiciones;
    // The class column is as wide as the longest class list the listing
    // holds, not the longest one possible: none is cut, and the names and
    // addresses keep the rest of the line. The lists come with the
    // positions, from the same index.
    const QString clases = QStringLiteral("LicActual");
    QSet<QString> listas;
    conexion->recorre(consulta.sql(QStringLiteral("Posicion, ") + clases), consulta.valores, [&](const Fila& fila) {
        posiciones.push_back(fila.valor(QStringLiteral("Posicion")).toLongLong());
        listas.insert(fila.texto(clases));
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
    informe.filas = FilasInforme::dePosiciones(conexion, consulta.columnas, std::move(posiciones));
    informe.titulo = QString::fromLatin1(tipo.titulo);
    // Every kind sets the class heading, so that no listing is headed by
    // the text an earlier one left.
    informe.encabezadoClases().encabezado = QString::fromLatin1(tipo.encabezadoClases);
    const QString desde = CajaFecha::formatea(peticion.desde);
    // Listings with a term read, for example, "Informe solicitado fechas: desde a hasta"; the
    // others show only the start date.
    informe.subtitulo = tipo.subtituloConTermino
                            ? QStringLiteral("Informe solicitado fechas: ") + desde +
                                  QStringLiteral(" a ") + CajaFecha::formatea(peticion.hasta)
                            : QStringLiteral("Informe solicitado a la fecha: ") + desde;
}

PaginacionFolios::PaginacionFolios(const InformeFolios& informe, const QPaintDevice& dispositivo)
    : PaginacionFolios(informe, dispositivo, HojaDe(dispositivo))
{
}

// escala_ turns points into device units; at 1200 dpi a point is 16.67 units. Rows per page come
// from the paper, never from the device, and the count is at least 1 even on paper too short. For
// example, 40 rows per page and 80 rows make 81 lines and 3 pages, the last holding only the
// total.
PaginacionFolios::PaginacionFolios(const InformeFolios& informe, const QPaintDevice& dispositivo,
                                   const QPageLayout& hoja)
    : informe_(informe),
      dispositivo_(dispositivo),
      area_(0, 0, dispositivo.width(), dispositivo.height()),
      escala_(dispositivo.logicalDpiY() / 72.0)
{
    // The rows a page holds follow from the paper in points and from text
    // measured on one fine device, never from this device's pixels: the
    // preview, the printer and the PDF files break the pages alike.
    using Estilo = TextoPagina::Estilo;
    const double mm = 72 / 25.4;
    const double arriba = renglonEnPuntos(Estilo::Titulo) + renglonEnPuntos(Estilo::Subtitulo) +
                          3 * mm + 2 * renglonEnPuntos(Estilo::Encabezado) + 1.5 * mm;
    const double fila = renglonEnPuntos(Estilo::Dato) * 1.25;
    const double pie = renglonEnPuntos(Estilo::Pie) + 3 * mm;
    const double alto = hoja.paintRect(QPageLayout::Point).height();
    filasPorPagina_ = std::max(1, int((alto - pie - arriba) / fila));
    arribaFilas_ = arriba * escala_;
    altoFila_ = fila * escala_;
    // One line more for the row count after the last row.
    const qint64 lineas = informe.filas.cantidad() + 1;
    paginas_ = int((lineas + filasPorPagina_ - 1) / filasPorPagina_);
}

double PaginacionFolios::renglonEnPuntos(TextoPagina::Estilo estilo) const
{
    // A 1×1 image set to 1200 dpi, built once and shared by every measurement, gives line spacings
    // that do not depend on the target device.
    static const QImage fina = [] {
        QImage imagen(1, 1, QImage::Format_RGB32);
        constexpr int PuntosPorMetro = int(1200 / 0.0254);
        imagen.setDotsPerMeterX(PuntosPorMetro);
        imagen.setDotsPerMeterY(PuntosPorMetro);
        return imagen;
    }();
    // Converts the line spacing measured at the image's dpi into points.
    return QFontMetricsF(letra(estilo), &fina).lineSpacing() * 72 / fina.logicalDpiY();
}

double PaginacionFolios::renglon(TextoPagina::Estilo estilo) const
{
    return renglonEnPuntos(estilo) * escala_;
}

// Title 14 pt bold, subtitle 10 pt, headings 8 pt bold, data 8 pt, footer 7 pt.
QFont PaginacionFolios::letra(TextoPagina::Estilo estilo) const
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    switch (estilo) {
    case TextoPagina::Estilo::Titulo:
        f.setPointSizeF(14);
        f.setBold(true);
        break;
    case TextoPagina::Estilo::Subtitulo:
        f.setPointSizeF(10);
        break;
    case TextoPagina::Estilo::Encabezado:
        f.setPointSizeF(8);
        f.setBold(true);
        break;
    case TextoPagina::Estilo::Dato:
        f.setPointSizeF(8);
        break;
    case TextoPagina::Estilo::Pie:
        f.setPointSizeF(7);
        break;
    }
    return f;
}

// Each wildcard is replaced by its widest character under medidas. A form's width is the larger of
// its summed glyph advances and the whole string's advance, and the result is the widest form. For
// example, "##|##|####" becomes the widest digit with the widest of "-/." between. Empty formas
// gives 0.
double AnchoMayor(const QStringList& formas, const QFontMetricsF& medidas)
{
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
            const auto ancha = std::max_element(opciones.begin(), opciones.end(), [&](QChar a, QChar b) {
                return medidas.horizontalAdvance(a) < medidas.horizontalAdvance(b);
            });
            texto += *ancha;
            suma += medidas.horizontalAdvance(*ancha);
        }
        mayor = std::max({mayor, suma, medidas.horizontalAdvance(texto)});
    }
    return mayor;
}

QString TextoDeCelda(const QString& valor)
{
    static const QRegularExpression saltos(QStringLiteral("\\r\\n|[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    // A CRLF pair becomes one space; every other line or paragraph break also becomes a space, and
    // the ends are trimmed.
    return QString(valor).replace(saltos, QStringLiteral(" ")).trimmed();
}

// Top to bottom: the title, the subtitle, 3 mm, two heading lines, a rule 0.5 mm above the first
// row, the rows, the total on the last page, then a rule 1 mm above the footer. Fixed columns take
// their form or longest heading word plus 2 mm; weighted columns share the rest by weight. With
// 100 units left and visible weights 25, 25 and 36, Nombres gets 100 × 36 / 86 ≈ 41.9.
ComposicionPagina PaginacionFolios::compone(int pagina) const
{
    using Estilo = TextoPagina::Estilo;
    ComposicionPagina c;
    const double mm = escala_ * 72 / 25.4;
    const double ancho = area_.width();

    double y = 0;
    c.textos.push_back({QRectF(0, y, ancho, renglon(Estilo::Titulo)), informe_.titulo,
                        Estilo::Titulo, Qt::AlignHCenter | Qt::AlignTop});
    y += renglon(Estilo::Titulo);
    c.textos.push_back({QRectF(0, y, ancho, renglon(Estilo::Subtitulo)), informe_.subtitulo,
                        Estilo::Subtitulo, Qt::AlignHCenter | Qt::AlignTop});
    y += renglon(Estilo::Subtitulo) + 3 * mm;

    const QFontMetricsF medidasDato(letra(Estilo::Dato), &dispositivo_);
    const QFontMetricsF medidasEncabezado(letra(Estilo::Encabezado), &dispositivo_);
    const double relleno = 2 * mm;
    // A column of fixed form also holds the longest word of its heading,
    // which wraps between words only.
    const auto anchoFijo = [&](const ColumnaInforme& col) {
        double palabra = 0;
        for (const QString& p : col.encabezado.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            palabra = std::max(palabra, medidasEncabezado.horizontalAdvance(p));
        }
        return std::max(AnchoMayor(col.formas, medidasDato), palabra) + relleno;
    };
    double fijo = 0;
    double pesos = 0;
    for (const ColumnaInforme& col : informe_.columnas) {
        // A visible column takes space even when its heading or its cells are hidden below.
        if (col.visible()) {
            fijo += col.formas.isEmpty() ? 0 : anchoFijo(col);
            pesos += col.formas.isEmpty() ? col.peso : 0;
        }
    }
    struct Lugar {
        const ColumnaInforme* columna;
        double x;
        double ancho;
    };
    std::vector<Lugar> lugares;
    double x = 0;
    for (const ColumnaInforme& col : informe_.columnas) {
        if (col.visible()) {
            const double a =
                col.formas.isEmpty() ? (ancho - fijo) * col.peso / pesos : anchoFijo(col);
            lugares.push_back({&col, x, a});
            x += a;
        }
    }
    const double altoEncabezado = 2 * renglon(Estilo::Encabezado);
    for (const Lugar& l : lugares) {
        if (!l.columna->encabezadoOculto) {
            c.textos.push_back({QRectF(l.x + relleno / 2, y, l.ancho - relleno, altoEncabezado),
                                l.columna->encabezado, Estilo::Encabezado,
                                Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap});
        }
    }
    // Drawn from arribaFilas_, which is computed in points, not from y, so the rows start at the
    // same place on every device.
    c.lineas.emplace_back(0, arribaFilas_ - 0.5 * mm, ancho, arribaFilas_ - 0.5 * mm);

    const qint64 total = informe_.filas.cantidad();
    const std::vector<QStringList> filas =
        informe_.filas.lee(qint64(pagina) * filasPorPagina_, filasPorPagina_);
    for (size_t f = 0; f < filas.size(); ++f) {
        const double arriba = arribaFilas_ + double(f) * altoFila_;
        for (const Lugar& l : lugares) {
            if (l.columna->campoOculto) {
                continue;
            }
            // Only free text, or a stored value outside its column's forms,
            // is ever cut.
            const double a = l.ancho - relleno;
            // Text wider than the cell ends in an ellipsis, on one line.
            c.textos.push_back(
                {QRectF(l.x + relleno / 2, arriba, a, altoFila_),
                 medidasDato.elidedText(TextoDeCelda(informe_.valor(filas[f], *l.columna)),
                                        Qt::ElideRight, a),
                 Estilo::Dato, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine});
        }
    }
    if (pagina == paginas_ - 1) {
        // The total line sits right under the page's last row; the page count already left room
        // for it.
        const double arriba = arribaFilas_ + double(filas.size()) * altoFila_;
        c.textos.push_back({QRectF(0, arriba, ancho, altoFila_),
                            QStringLiteral("Total de registros: %1").arg(total), Estilo::Encabezado,
                            Qt::AlignLeft | Qt::AlignVCenter});
    }

    const double pie = renglon(Estilo::Pie);
    // The footer sits at the bottom of the whole device area, with the page number right-aligned.
    const double arribaPie = area_.height() - pie;
    c.lineas.emplace_back(0, arribaPie - mm, ancho, arribaPie - mm);
    c.textos.push_back({QRectF(0, arribaPie, ancho, pie),
                        QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(paginas_), Estilo::Pie,
                        Qt::AlignRight | Qt::AlignBottom});
    return c;
}

QPageLayout PaginaInforme()
{
    // Letter landscape with MargenPagina millimetres on every side.
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                       QMarginsF(MargenPagina, MargenPagina, MargenPagina, MargenPagina),
                       QPageLayout::Millimeter);
}

QPageLayout HojaDe(const QPaintDevice& dispositivo)
{
    // Printers and PDF writers give their own layout; any other device is laid out as
    // PaginaInforme.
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
    // The pagination is rebuilt for each page from the same report, so every page sees the same
    // rows per page and page count.
    const PaginacionFolios paginacion(informe, *pintor.device(), hoja);
    const ComposicionPagina c = paginacion.compone(pagina);
    pintor.save();
    // A 0.25 mm pen in device units.
    pintor.setPen(QPen(Qt::black, pintor.device()->logicalDpiY() / 25.4 * 0.25));
    for (const QLineF& l : c.lineas) {
        pintor.drawLine(l);
    }
    for (const TextoPagina& t : c.textos) {
        pintor.setFont(paginacion.letra(t.estilo));
        pintor.drawText(t.caja, t.alineacion, t.texto);
    }
    pintor.restore();
}

bool ImprimeInforme(QPagedPaintDevice& destino, const InformeFolios& informe)
{
    QPainter pintor;
    // If the device cannot be opened, nothing is painted and false is returned.
    if (!pintor.begin(&destino)) {
        return false;
    }
    const int paginas = PaginacionFolios(informe, destino).paginas();
    for (int p = 0; p < paginas; ++p) {
        if (p > 0) {
            // New pages come only between pages, so a single-page report adds no blank one.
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
    // Sets the layout before painting, so HojaDe reads it back from the writer.
    pdf.setPageLayout(PaginaInforme());
    return ImprimeInforme(pdf, informe);
}
