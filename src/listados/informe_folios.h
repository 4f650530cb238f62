#pragma once

#include <QDate>
#include <QFont>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class Conexion;
class Fila;
class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextStream;

enum class OrdenFolios { PorFolio, PorRut };

// What the folio panel asks for: the listing mode, the range of application
// dates (both ends included) and the sort order.
struct PeticionFolios {
    QString modo;
    QDate desde;
    QDate hasta;
    OrdenFolios orden = OrdenFolios::PorFolio;
};

// The five folio listings.
struct TipoListado {
    const char* modo;
    const char* estado;  // the trimmed Estado selected; nullptr: every row
    bool noDonantes;     // granted licences of applicants who are not donors
    const char* titulo;
    const char* encabezadoClases;
    bool subtituloConTermino;  // the subtitle shows the end date too
    // The licences due for control: the range is of FechaProximoControl,
    // and each RUT counts only with its latest granted application.
    bool porVencer = false;
};
// nullptr for a mode that is not a folio listing.
const TipoListado* BuscaTipoListado(const QString& modo);
// The mode of the licences due for control.
inline const QString ModoPorVencer = QStringLiteral("LicPorVencer");
// The modes of the five listings of folios.
QStringList ModosFolios();

// The listing's query: its columns in order, and the selection of its rows
// in the report's order with its values.
struct ConsultaFolios {
    QStringList columnas;
    QString desde;  // FROM and WHERE
    QString orden;  // the ORDER BY's columns
    QVariantList valores;
    // The statement that selects `que` of each row, in the report's order.
    QString sql(const QString& que) const { return sinOrden(que) + QStringLiteral(" ORDER BY ") + orden; }
    // The same rows in whatever order the database finds them quickest.
    QString sinOrden(const QString& que) const { return QStringLiteral("SELECT %1 %2").arg(que, desde); }
};
ConsultaFolios ConsultaListado(const TipoListado& tipo, const PeticionFolios& peticion);

// Hands `porFila` the listing's rows in the report's order, each with the
// query's columns, as the database reads them: one statement, whatever the
// number of rows.
void RecorreListado(Conexion& conexion, const TipoListado& tipo, const PeticionFolios& peticion,
                    const std::function<void(const Fila&)>& porFila);
// The listing as comma-separated lines (UTF-8): its columns, then its rows
// as RecorreListado hands them. The rows written.
qint64 EscribeCsvListado(QTextStream& salida, Conexion& conexion, const TipoListado& tipo,
                         const PeticionFolios& peticion);

// A column of a listing as the printed listing heads it.
QString EncabezadoListado(const TipoListado& tipo, const QString& campo);

// The listing as a spreadsheet of the same columns and rows, headed as the
// printed listing, the dates as dates, printing as wide as one sheet; false
// when it could not be written whole. `filas`: the rows written.
bool EscribeXlsxListado(QIODevice& destino, Conexion& conexion, const TipoListado& tipo,
                        const PeticionFolios& peticion, qint64* filas);

// A column of the report: its heading and its field, each of which may be
// hidden; the column takes its place while either is shown. A column of
// fixed form is as wide as the widest text its forms allow (see
// AnchoMayor), or as `tope` when that is narrower; a column of free text
// shares the rest of the width.
struct ColumnaInforme {
    QString campo;
    QString encabezado;
    QStringList formas;  // a column of fixed form: the texts it holds; else empty
    double peso;         // a column of free text: its share of the rest of the width
    QString tope;        // the widest a column of fixed form is made; empty: no limit
    bool encabezadoOculto = false;
    bool campoOculto = false;
    bool visible() const { return !encabezadoOculto || !campoOculto; }
};

struct CortesInforme;

// The width each value of a listing's rows takes on one line in the
// printed typeface, measured while the rows were first read, row after row
// and field after field, in points never below the measure: the page
// breaks need not read the rows again but for the few values wider than
// their column.
struct AnchosFilas {
    qsizetype campos = 0;
    std::vector<float> puntosFilas;
    void agrega(double puntos);
    double puntos(qint64 fila, qsizetype campo) const { return puntosFilas[size_t(fila * campos + campo)]; }
};

// The rows of a listing in the report's order, read a stretch at a time.
class FilasInforme {
public:
    // The rows of the given places (ascending, each below the rows' count).
    using Lector = std::function<std::vector<QStringList>(const std::vector<qint64>& filas)>;
    // Hands every row to `porFila` with its place among the rows.
    using PorFila = std::function<void(qint64 fila, const QStringList& valores)>;

    FilasInforme() = default;
    // Every row is read through `lector`, a stretch at a time.
    FilasInforme(qint64 cantidad, Lector lector);
    // The rows of the given Posicion, in this order, with their values'
    // widths. Only the Posicion and the widths are kept: a page's rows are
    // read when the page is drawn, so a listing of any size costs a few
    // bytes a row and the memory of one page.
    static FilasInforme dePosiciones(std::shared_ptr<Conexion> conexion, QStringList campos,
                                     std::vector<qint64> posiciones, AnchosFilas anchos);

    qint64 cantidad() const { return cantidad_; }
    bool vacias() const { return cantidad_ == 0; }
    // The values, as the forms show them; fewer past the last row.
    std::vector<QStringList> lee(qint64 desde, qint64 cantidad) const;
    // The values of the rows of the given places, in that order.
    std::vector<QStringList> lee(const std::vector<qint64>& filas) const { return lector_(filas); }
    void recorre(const PorFila& porFila) const;
    // The widths measured when the rows were first read; none for rows
    // handed without them.
    const AnchosFilas* anchos() const { return anchos_.get(); }
    // The page breaks last found for these rows, shared by their copies.
    std::shared_ptr<const CortesInforme>& cortes() const { return *cortes_; }

private:
    qint64 cantidad_ = 0;
    Lector lector_;
    std::shared_ptr<const AnchosFilas> anchos_;
    std::shared_ptr<std::shared_ptr<const CortesInforme>> cortes_ =
        std::make_shared<std::shared_ptr<const CortesInforme>>();
};

// The report definition of the folio listings (CRFolios): title, subtitle,
// the columns with their headings and fields, and the rows handed to it.
class InformeFolios {
public:
    InformeFolios();

    QString titulo;
    QString subtitulo;
    std::vector<ColumnaInforme> columnas;
    // The columns the rows hold, in the query's order, and the rows.
    QStringList campos;
    FilasInforme filas;

    // The report objects the listing sets by role.
    ColumnaInforme& encabezadoClases() { return columna(QStringLiteral("LicActual")); }
    ColumnaInforme& segundoEncabezado() { return columna(QStringLiteral("Estado")); }
    ColumnaInforme& encabezadoNoDonante() { return columna(QStringLiteral("CorrNoDonante")); }
    ColumnaInforme& columna(const QString& campo);
    const ColumnaInforme* busca(const QString& campo) const;

    // Shows the columns the listing selects and hides the rest; the
    // non-donor listing hides the class and second columns too.
    void muestraSolo(const QStringList& listadas, bool noDonantes);
    void descartaDatos();
    QString valor(const QStringList& fila, const ColumnaInforme& columna) const;
};

// Selects the rows of the listing into the report, with its titles, its
// headings and its hidden columns.
void PreparaInforme(InformeFolios& informe, const std::shared_ptr<Conexion>& conexion,
                    const TipoListado& tipo, const PeticionFolios& peticion);

// Page layout of the report on a paint device: a header on every page
// (title, subtitle, column headings), the rows, the page number at the foot
// and the row count after the last row. A value wider than its column
// wraps inside its cell and the row grows: nothing is ever cut. Each line
// of a cell is a text of its own.
struct TextoPagina {
    enum class Estilo { Titulo, Subtitulo, Encabezado, Dato, Pie };
    QRectF caja;
    QString texto;
    Estilo estilo;
    int alineacion;
};
struct ComposicionPagina {
    std::vector<TextoPagina> textos;
    std::vector<QLineF> lineas;
};

// A column where it stands on the page, in points from the printable
// area's left edge.
struct LugarColumna {
    const ColumnaInforme* columna;
    double x;
    double ancho;
};

class PaginacionFolios {
public:
    // The pages on a device that stands for the printable area of `hoja`;
    // without it, the device's own paper or else the report's. The layout
    // is measured in points with the printed typeface, never in the
    // device's pixels: the preview at any zoom, the printer and the PDF
    // files wrap the values and break the pages alike.
    PaginacionFolios(const InformeFolios& informe, const QPaintDevice& dispositivo);
    PaginacionFolios(const InformeFolios& informe, const QPaintDevice& dispositivo,
                     const QPageLayout& hoja);
    int paginas() const;
    ComposicionPagina compone(int pagina) const;
    static QFont letra(TextoPagina::Estilo estilo);
    // Device units per point.
    double escala() const { return escala_; }

private:
    const InformeFolios& informe_;
    QSizeF area_;        // points
    double escala_ = 1;  // device units per point
    std::vector<LugarColumna> lugares_;
    std::shared_ptr<const CortesInforme> cortes_;
};

// The width in points of the widest text of these forms in this font. In a
// form "#" stands for any digit, "@" for any letter or digit, "?" for a
// RUT's check character (a digit or K) and "|" for a date separator; every
// other character for itself.
double AnchoMayor(const QStringList& formas, const QFont& fuente);
// A value as a cell shows it: on one line (each line break a blank),
// without blanks at either end.
QString TextoDeCelda(const QString& valor);

// The report's paper: Letter, landscape, with its margins.
QPageLayout PaginaInforme();
// The paper of a printer or a PDF writer; the report's for other devices.
QPageLayout HojaDe(const QPaintDevice& dispositivo);
// Draws one page of the report: the one routine of the printer, the
// preview and the PDF files. The painter's device stands for the printable
// area of `hoja`, the device's own paper without it.
void PintaPaginaFolios(QPainter& pintor, const InformeFolios& informe, int pagina);
void PintaPaginaFolios(QPainter& pintor, const InformeFolios& informe, int pagina,
                       const QPageLayout& hoja);
// Every page on a paged device (a printer, a PDF writer); false when the
// device cannot be painted on.
bool ImprimeInforme(QPagedPaintDevice& destino, const InformeFolios& informe);
// The report as a Letter-size PDF.
bool GuardaPdfInforme(QIODevice& destino, const InformeFolios& informe);
