#include "importacion/importacion.h"

#include "dominio/clave_fecha.h"
#include "dominio/columnas_licencia.h"
#include "dominio/dialecto_licencias.h"
#include "importacion/fecha_importada.h"
#include "importacion/lector_csv.h"
#include "importacion/origen_importacion.h"
#include "registro/auditoria_licencias.h"
#include "cuentas/bitacora.h"
#include "cuentas/clave.h"
#include "shell/comando.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QStringDecoder>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

namespace {

// The greatest Posicion an application keeps: the earlier system's own
// counter never went past it, and the register numbers on from the greatest
// one stored, which a number near the engines' limit would leave no room.
constexpr qint64 MayorPosicionImportada = 2147483647;

// Rows held before a server stores them: one COPY, or through ODBC one
// statement prepared for them.
constexpr int FilasPorLote = 500;
constexpr qint64 FilasPorAviso = 10000;

const QString Licencias = QStringLiteral("TLicencias");

// A text as the origin's engine gave it: bytes that are no UTF-8 are the
// workstations' code page.
QString textoDe(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QString) {
        return *static_cast<const QString*>(valor.constData());
    }
    if (valor.metaType().id() == QMetaType::QByteArray) {
        const QByteArray bytes = valor.toByteArray();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString texto = utf8(bytes);
        return utf8.hasError() ? DecodificaWindows1252(bytes) : texto;
    }
    return valor.toString();
}

// Whether a text is one the register can hold: a control character other
// than a tab or a line break (a NUL that would cut it, an escape that would
// act on a reader's terminal, a byte of no code page) says the value is no
// text.
bool esTextoLegible(const QString& texto)
{
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7f && u < 0xa0)) {
            return false;
        }
    }
    return true;
}

// The same for the engine's UTF-8 bytes, read in place: C1 controls are the
// two bytes C2 80 to C2 9F.
bool esTextoLegible(QByteArrayView utf8)
{
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7f ||
            (b == 0xc2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xa0)) {
            return false;
        }
    }
    return true;
}

// Why a value of a text column is refused, if it is.
std::optional<QString> rechazoTexto(const QString& columna, const QVariant& crudo)
{
    const QString texto = textoDe(crudo);
    if (esTextoLegible(texto)) {
        return std::nullopt;
    }
    return QStringLiteral("%1 no es texto: lleva caracteres de control o bytes que no son letras: «%2»")
        .arg(columna, TextoVisible(texto));
}

const QString TextoIlegible = QStringLiteral("texto ilegible");

// A whole number from a number or its text ("12", " 12 ", "12.0");
// nothing when it is not one.
std::optional<qint64> numeroDe(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::LongLong || valor.typeId() == QMetaType::Int) {
        return valor.toLongLong();
    }
    const QString texto = textoDe(valor).trimmed();
    bool leido = false;
    const qint64 entero = texto.toLongLong(&leido);
    if (leido) {
        return entero;
    }
    const double real = texto.toDouble(&leido);
    if (leido && real == double(qint64(real))) {
        return qint64(real);
    }
    return std::nullopt;
}

int indiceSinMayusculas(const QStringList& nombres, const QString& nombre)
{
    for (int i = 0; i < nombres.size(); ++i) {
        if (nombres[i].compare(nombre, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

bool esFecha(const ColumnaLicencia& c)
{
    return std::holds_alternative<LugarFecha>(c.lugar);
}

// The value a column of TLicencias stores of what the origin holds: as
// stored, but a date in the program's date text and a number as a number.
// Nothing, with the reason and its kind, when it cannot be read.
std::optional<QVariant> valorLicencia(const ColumnaLicencia& c, const QVariant& crudo, QString* motivo,
                                      QString* clase)
{
    if (crudo.isNull()) {
        return QVariant();
    }
    if (esFecha(c)) {
        const auto fecha = FechaImportada(crudo);
        if (!fecha) {
            *motivo = QStringLiteral("La fecha de %1 no se puede leer: «%2»")
                          .arg(QLatin1String(c.nombre), TextoVisible(textoDe(crudo)));
            *clase = QStringLiteral("fecha ilegible");
            return std::nullopt;
        }
        if (fecha->isEmpty()) {
            return QVariant(QStringLiteral(""));
        }
        // The text is the program's dd-mm-yyyy: read by its places.
        return c.tipo == TipoColumna::Fecha
                   ? QVariant(QDate(fecha->mid(6, 4).toInt(), fecha->mid(3, 2).toInt(), fecha->mid(0, 2).toInt()))
                   : QVariant(*fecha);
    }
    if (c.tipo == TipoColumna::Entero || c.tipo == TipoColumna::Autonumero) {
        const auto numero = numeroDe(crudo);
        if (!numero && textoDe(crudo).trimmed().isEmpty()) {
            return QVariant();
        }
        if (!numero) {
            *motivo = QStringLiteral("%1 no es un número: «%2»").arg(QLatin1String(c.nombre), TextoVisible(textoDe(crudo)));
            *clase = QStringLiteral("número ilegible");
            return std::nullopt;
        }
        return QVariant(*numero);
    }
    if (const auto rechazo = rechazoTexto(QLatin1String(c.nombre), crudo)) {
        *motivo = *rechazo;
        *clase = TextoIlegible;
        return std::nullopt;
    }
    return QVariant(textoDe(crudo));
}

// One value's text for comparing a row with a stored one: nulls apart,
// dates whatever form the engine hands back.
QString comparable(const ColumnaLicencia& c, const QVariant& valor)
{
    if (valor.isNull()) {
        return QStringLiteral("\x01");
    }
    if (esFecha(c)) {
        return FechaImportada(valor).value_or(textoDe(valor));
    }
    return textoDe(valor);
}

// For each column of the destination, the origin's column of that name
// (compared without case), or -1; and the origin's columns no destination
// column takes.
struct Correspondencia {
    std::vector<int> origenDe;
    QStringList omitidas;
};

Correspondencia corresponde(const QStringList& origen, const QStringList& destino, const QStringList& ignoradas)
{
    Correspondencia c;
    c.origenDe.assign(size_t(destino.size()), -1);
    for (int o = 0; o < origen.size(); ++o) {
        bool tomada = false;
        for (int d = 0; d < destino.size(); ++d) {
            if (destino[d].compare(origen[o], Qt::CaseInsensitive) == 0) {
                if (c.origenDe[size_t(d)] < 0) {
                    c.origenDe[size_t(d)] = o;
                }
                tomada = true;
            }
        }
        if (!tomada && !ignoradas.contains(origen[o], Qt::CaseInsensitive)) {
            c.omitidas << origen[o];
        }
    }
    return c;
}

// The columns of TLicencias in table order, as a statement lists them.
QString listaColumnas()
{
    QStringList columnas;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        columnas << QLatin1String(c.nombre);
    }
    return columnas.join(QLatin1Char(','));
}

QString insercionLicencias()
{
    return QStringLiteral("INSERT INTO TLicencias (%1) VALUES (%2)")
        .arg(listaColumnas(), QStringList(NumeroColumnasLicencia, QStringLiteral("?")).join(QLatin1Char(',')));
}

class Importador {
public:
    Importador(OrigenImportacion& origen, Conexion& destino, const OpcionesImportacion& opciones,
               ResumenImportacion& resumen)
        : origen_(origen), destino_(destino), opciones_(opciones), resumen_(resumen)
    {
        resumen_.tablas.reserve(size_t(TablasImportadas().size()));
    }

    void importaLicencias();
    void importaSencilla(const QString& tabla, const QString& clave);

private:
    // Refuses a row with fewer or more values than the table's columns: a
    // line of an export cut short would lose the values of its last columns.
    bool camposCompletos(CuentaImportacion& cuenta, const FilaLeida& fila, int columnas)
    {
        if (fila.tamano() == columnas) {
            return true;
        }
        const std::optional<qint64> linea = origen_.lineaDeFila();
        rechaza(cuenta,
                {{}, 0, {}, {},
                 QStringLiteral("La fila tiene %1 campos y el encabezado %2 columnas%3")
                     .arg(fila.tamano())
                     .arg(columnas)
                     .arg(linea ? QStringLiteral(" (línea %1 del archivo)").arg(*linea) : QString())},
                fila.tamano() > columnas ? QStringLiteral("campos de más") : QStringLiteral("campos de menos"));
        return false;
    }

    // The table's count, which stays where it is for the whole import: room
    // for every table is made at the start.
    CuentaImportacion& cuenta(const QString& tabla)
    {
        resumen_.tablas.push_back({});
        resumen_.tablas.back().tabla = tabla;
        return resumen_.tablas.back();
    }
    // A row's key and folio as the rejects list shows them.
    void rechaza(CuentaImportacion& cuenta, RechazoImportacion rechazo, const QString& clase)
    {
        rechazo.tabla = cuenta.tabla;
        rechazo.fila = cuenta.leidas;
        rechazo.clave = TextoVisible(rechazo.clave);
        rechazo.folio = TextoVisible(rechazo.folio);
        ++cuenta.rechazadasPorMotivo[clase];
        resumen_.rechazos.push_back(std::move(rechazo));
    }

    OrigenImportacion& origen_;
    Conexion& destino_;
    const OpcionesImportacion& opciones_;
    ResumenImportacion& resumen_;
};

// Where a folio already is in the destination.
struct LugarFolio {
    qint64 posicion;
    bool deEsteOrigen;  // stored by this run
};

// One application as the destination will store it: each value made of
// the origin's, or (talCual) the origin's as its SQLite engine holds it.
struct LicenciaImportada {
    QVariantList valores = QVariantList(NumeroColumnasLicencia);
    std::array<bool, NumeroColumnasLicencia> talCual{};
};

// The applications, streamed: each row read, checked and stored,
// holding only the destination's folios and positions.
class ImportacionLicencias {
public:
    ImportacionLicencias(Conexion& destino, CuentaImportacion& cuenta,
                         std::function<void(RechazoImportacion, const QString&)> rechaza)
        : destino_(destino), cuenta_(cuenta), rechaza_(std::move(rechaza))
    {
        leeDestino();
    }
    ~ImportacionLicencias();

    void empieza(const QStringList& columnas)
    {
        QStringList nombres;
        for (const ColumnaLicencia& c : ColumnasLicencia) {
            nombres << QLatin1String(c.nombre);
        }
        correspondencia_ = corresponde(columnas, nombres, {});
        cuenta_.columnasOmitidas = correspondencia_.omitidas;
    }

    void fila(const FilaLeida& crudos);

    void termina()
    {
        guardaPendientes();
        if (destino_.dialecto() == Conexion::Dialecto::SQLite && !indicesQuitados_.isEmpty()) {
            // The engine sorts each index's keys with a helper thread.
            destino_.ejecuta(QStringLiteral("PRAGMA threads = 2"));
        }
        for (const QString& indice : indicesQuitados_) {
            destino_.ejecuta(indice);
        }
        const QString ajuste = DialectoLicencias::de(destino_).ajusteAutonumero();
        if (!ajuste.isEmpty()) {
            destino_.ejecuta(ajuste);
        }
    }

private:
    void leeDestino();
    // The origin's value for the destination's column `indice`.
    QVariant crudo(const FilaLeida& crudos, int indice) const;
    QVariant valor(const LicenciaImportada& licencia, const FilaLeida& crudos, int indice) const;
    bool igualAAlmacenada(qint64 posicion, const LicenciaImportada& licencia, const FilaLeida& crudos);
    void guarda(LicenciaImportada licencia, const FilaLeida& crudos, qint64 posicion, const QString& folio);
    void vacia();
    // Every row held or streamed is in the destination, which then answers
    // other statements.
    void guardaPendientes();
    void rechaza(const QString& motivo, const QString& clase, const QString& clave, const QString& folio)
    {
        rechaza_({{}, 0, clave, folio, motivo}, clase);
    }

    Conexion& destino_;
    CuentaImportacion& cuenta_;
    std::function<void(RechazoImportacion, const QString&)> rechaza_;
    Correspondencia correspondencia_;
    std::unordered_map<std::string, LugarFolio> folios_;
    std::unordered_set<qint64> posiciones_;
    qint64 mayor_ = 0;
    // A SQLite file takes each row as soon as it is read; a server, in
    // batches.
    std::unique_ptr<SentenciaSqlite> insercion_;
    std::vector<QVariantList> lote_;
    QStringList indicesQuitados_;
    bool copiando_ = false;
};

const int IndicePosicion = PosicionColumna(QStringLiteral("Posicion")) - 1;
const int IndiceFolio = PosicionColumna(QStringLiteral("FolioActual")) - 1;
const int IndiceFechaActual = PosicionColumna(QStringLiteral("FechaActual")) - 1;
const int IndiceFechaActual1 = PosicionColumna(QStringLiteral("FechaActual1")) - 1;

void ImportacionLicencias::leeDestino()
{
    destino_.recorre(QStringLiteral("SELECT Posicion, FolioActual FROM TLicencias"), {}, [this](const Fila& f) {
        const qint64 posicion = f.valores().value(0).toLongLong();
        posiciones_.insert(posicion);
        mayor_ = std::max(mayor_, posicion);
        if (!f.valores().value(1).isNull()) {
            folios_.emplace(f.valores().value(1).toString().toStdString(), LugarFolio{posicion, false});
        }
    });
    // Into an empty register the rows go faster without their indexes,
    // which are made once at the end, sorted; the unique folio index then
    // checks again what this import checked row by row.
    if (posiciones_.empty()) {
        QStringList nombres;
        destino_.recorre(DialectoLicencias::de(destino_).indicesLicencias(), {}, [&](const Fila& f) {
            nombres << f.valores().value(0).toString();
            indicesQuitados_ << f.valores().value(1).toString();
        });
        for (const QString& indice : nombres) {
            destino_.ejecuta(QStringLiteral("DROP INDEX %1").arg(indice));
        }
    }
    insercion_ = destino_.preparaSqlite(insercionLicencias());
}

// Whether the origin's value goes in as its SQLite engine holds it, with
// nothing to read in it: a null; a whole number in a number column; valid
// UTF-8 in a text column (other bytes are read as the workstations' code
// page); the program's own date text in a date-text column.
bool vaTalCual(const ColumnaLicencia& c, sqlite3_stmt* origen, int columna)
{
    const int tipo = sqlite3_column_type(origen, columna);
    if (tipo == SQLITE_NULL) {
        return true;
    }
    if (c.tipo == TipoColumna::Entero || c.tipo == TipoColumna::Autonumero) {
        return tipo == SQLITE_INTEGER;
    }
    if (tipo != SQLITE_TEXT || c.tipo == TipoColumna::Fecha) {
        return false;
    }
    const QByteArrayView texto(reinterpret_cast<const char*>(sqlite3_column_text(origen, columna)),
                               sqlite3_column_bytes(origen, columna));
    return esFecha(c) ? EsFechaDelPrograma(texto) : texto.isValidUtf8() && esTextoLegible(texto);
}

QVariant ImportacionLicencias::crudo(const FilaLeida& crudos, int indice) const
{
    const int o = correspondencia_.origenDe[size_t(indice)];
    return o >= 0 ? crudos.valor(o) : QVariant();
}

QVariant ImportacionLicencias::valor(const LicenciaImportada& licencia, const FilaLeida& crudos, int indice) const
{
    return licencia.talCual[size_t(indice)] ? crudo(crudos, indice) : licencia.valores[indice];
}

void ImportacionLicencias::fila(const FilaLeida& crudos)
{
    // From a SQLite file into a SQLite file, what needs no reading goes
    // across as the engine holds it.
    sqlite3_stmt* nativa = insercion_ ? crudos.sentenciaSqlite() : nullptr;
    LicenciaImportada licencia;
    const QString posicionTexto = textoDe(crudo(crudos, IndicePosicion)).trimmed();
    const QString folio = textoDe(crudo(crudos, IndiceFolio));
    if (folio.trimmed().isEmpty()) {
        rechaza(QStringLiteral("La fila no tiene folio (FolioActual está vacío)"), QStringLiteral("sin folio"),
                posicionTexto, folio);
        return;
    }
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        if (i == IndicePosicion || i == IndiceFechaActual1) {
            continue;
        }
        const ColumnaLicencia& c = ColumnasLicencia[size_t(i)];
        const int o = correspondencia_.origenDe[size_t(i)];
        if (nativa && o >= 0 && vaTalCual(c, nativa, o)) {
            licencia.talCual[size_t(i)] = true;
            continue;
        }
        QString motivo;
        QString clase;
        const auto leido = valorLicencia(c, crudo(crudos, i), &motivo, &clase);
        if (!leido) {
            rechaza(motivo, clase, posicionTexto, folio);
            return;
        }
        licencia.valores[i] = *leido;
    }
    std::optional<qint64> posicionOrigen;
    if (!posicionTexto.isEmpty()) {
        posicionOrigen = numeroDe(posicionTexto);
        if (!posicionOrigen) {
            rechaza(QStringLiteral("Posicion no es un número: «%1»").arg(TextoVisible(posicionTexto)),
                    QStringLiteral("número ilegible"), posicionTexto, folio);
            return;
        }
        if (*posicionOrigen < 1 || *posicionOrigen > MayorPosicionImportada) {
            rechaza(QStringLiteral("Posicion %1 está fuera de los números que el registro puede seguir "
                                   "dando (de 1 a %2)")
                        .arg(*posicionOrigen)
                        .arg(MayorPosicionImportada),
                    QStringLiteral("posición fuera de rango"), posicionTexto, folio);
            return;
        }
    }
    // As a register fills it, from the date it stores.
    licencia.valores[IndiceFechaActual1] = FechaActual1De(valor(licencia, crudos, IndiceFechaActual).toString());

    const QString posicionDicha = posicionOrigen ? QString::number(*posicionOrigen) : QStringLiteral("sin número");
    if (!folio.isNull()) {
        const auto lugar = folios_.find(folio.toStdString());
        if (lugar != folios_.end()) {
            const LugarFolio ya = lugar->second;
            if (ya.deEsteOrigen) {
                rechaza(QStringLiteral("El folio %1 está dos veces en el origen: posiciones %2 y %3")
                            .arg(folio)
                            .arg(ya.posicion)
                            .arg(posicionDicha),
                        QStringLiteral("folio repetido en el origen"), posicionTexto, folio);
            } else if (igualAAlmacenada(ya.posicion, licencia, crudos)) {
                ++cuenta_.yaEstaban;
            } else {
                rechaza(QStringLiteral("El folio %1 ya está en el destino con otros datos: posición %2 del "
                                       "destino, posición %3 del origen")
                            .arg(folio)
                            .arg(ya.posicion)
                            .arg(posicionDicha),
                        QStringLiteral("folio ya registrado con otros datos"), posicionTexto, folio);
            }
            return;
        }
    } else if (posicionOrigen && posiciones_.count(*posicionOrigen) != 0 &&
               igualAAlmacenada(*posicionOrigen, licencia, crudos)) {
        ++cuenta_.yaEstaban;
        return;
    }
    qint64 posicion = mayor_ + 1;
    if (posicionOrigen && posiciones_.count(*posicionOrigen) == 0) {
        posicion = *posicionOrigen;
    } else if (posicionOrigen) {
        ++cuenta_.renumeradas;
    }
    guarda(std::move(licencia), crudos, posicion, folio);
}

bool ImportacionLicencias::igualAAlmacenada(qint64 posicion, const LicenciaImportada& licencia,
                                            const FilaLeida& crudos)
{
    guardaPendientes();
    bool igual = false;
    destino_.recorre(QStringLiteral("SELECT * FROM TLicencias WHERE Posicion = ?"), {posicion},
                     [&](const Fila& almacenada) {
                         igual = true;
                         for (int i = 0; i < NumeroColumnasLicencia && igual; ++i) {
                             if (i == IndicePosicion || i == IndiceFechaActual1) {
                                 continue;
                             }
                             const ColumnaLicencia& c = ColumnasLicencia[size_t(i)];
                             igual = comparable(c, valor(licencia, crudos, i)) ==
                                     comparable(c, almacenada.valor(QLatin1String(c.nombre)));
                         }
                     });
    return igual;
}

void ImportacionLicencias::guarda(LicenciaImportada licencia, const FilaLeida& crudos, qint64 posicion,
                                  const QString& folio)
{
    licencia.valores[IndicePosicion] = posicion;
    posiciones_.insert(posicion);
    mayor_ = std::max(mayor_, posicion);
    if (!folio.isNull()) {
        folios_.emplace(folio.toStdString(), LugarFolio{posicion, true});
    }
    ++cuenta_.importadas;
    if (insercion_) {
        for (int i = 0; i < NumeroColumnasLicencia; ++i) {
            if (licencia.talCual[size_t(i)]) {
                insercion_->ligaTalCual(i + 1, crudos, correspondencia_.origenDe[size_t(i)]);
            } else {
                insercion_->liga(i + 1, licencia.valores[i]);
            }
        }
        insercion_->ejecuta();
        return;
    }
    lote_.push_back(std::move(licencia.valores));
    if (lote_.size() == size_t(FilasPorLote)) {
        vacia();
    }
}

// The server's own connection behind a native one; none through ODBC.
PGconn* conexionServidor(const Conexion& conexion)
{
    const QVariant manejador = conexion.base().driver()->handle();
    // The driver names it by the structure's own name.
    if (!manejador.isValid() ||
        (qstrcmp(manejador.typeName(), "PGconn*") != 0 && qstrcmp(manejador.typeName(), "pg_conn*") != 0)) {
        return nullptr;
    }
    return *static_cast<PGconn* const*>(manejador.data());
}

// A value in COPY's text form: \N for a null, its backslashes, tabs and
// line breaks escaped.
void anadeCampoCopia(QByteArray& linea, const QVariant& valor)
{
    const QString texto = valor.typeId() == QMetaType::QDate ? valor.toDate().toString(Qt::ISODate) : valor.toString();
    if (valor.isNull() || texto.isNull()) {
        linea += "\\N";
        return;
    }
    for (const char c : texto.toUtf8()) {
        switch (c) {
        case '\\':
            linea += "\\\\";
            break;
        case '\t':
            linea += "\\t";
            break;
        case '\n':
            linea += "\\n";
            break;
        case '\r':
            linea += "\\r";
            break;
        default:
            linea += c;
        }
    }
}

ErrorDatos fallaCopia(PGconn* servidor, PGresult* resultado)
{
    const QString detalle = QString::fromUtf8(resultado ? PQresultErrorMessage(resultado) : PQerrorMessage(servidor));
    PQclear(resultado);
    while (PGresult* resto = PQgetResult(servidor)) {
        PQclear(resto);
    }
    return ErrorDatos(QStringLiteral("El servidor rechazó las solicitudes importadas\n\nDetalle: %1").arg(detalle.trimmed()));
}

// The server's bulk path: the rows streamed in one COPY, which the server
// reads while the next ones are made ready.
void abreCopia(PGconn* servidor)
{
    const QByteArray orden = QStringLiteral("COPY TLicencias (%1) FROM STDIN").arg(listaColumnas()).toUtf8();
    PGresult* inicio = PQexec(servidor, orden.constData());
    if (PQresultStatus(inicio) != PGRES_COPY_IN) {
        throw fallaCopia(servidor, inicio);
    }
    PQclear(inicio);
}

void copiaFilas(PGconn* servidor, const std::vector<QVariantList>& filas)
{
    QByteArray datos;
    for (const QVariantList& fila : filas) {
        for (int i = 0; i < fila.size(); ++i) {
            if (i > 0) {
                datos += '\t';
            }
            anadeCampoCopia(datos, fila[i]);
        }
        datos += '\n';
    }
    if (PQputCopyData(servidor, datos.constData(), int(datos.size())) != 1) {
        throw fallaCopia(servidor, nullptr);
    }
}

void cierraCopia(PGconn* servidor)
{
    if (PQputCopyEnd(servidor, nullptr) != 1) {
        throw fallaCopia(servidor, nullptr);
    }
    PGresult* fin = PQgetResult(servidor);
    if (PQresultStatus(fin) != PGRES_COMMAND_OK) {
        throw fallaCopia(servidor, fin);
    }
    PQclear(fin);
    while (PGresult* resto = PQgetResult(servidor)) {
        PQclear(resto);
    }
}

void ImportacionLicencias::guardaPendientes()
{
    vacia();
    if (copiando_) {
        copiando_ = false;
        cierraCopia(conexionServidor(destino_));
    }
}

// A run cut short by a failure ends its COPY unfinished, so that the
// transaction can be undone.
ImportacionLicencias::~ImportacionLicencias()
{
    if (PGconn* servidor = copiando_ ? conexionServidor(destino_) : nullptr) {
        PQputCopyEnd(servidor, "importación interrumpida");
        while (PGresult* resto = PQgetResult(servidor)) {
            PQclear(resto);
        }
    }
}

void ImportacionLicencias::vacia()
{
    if (lote_.empty()) {
        return;
    }
    // A server's native connection takes the rows as a stream; through ODBC
    // (whose driver loses its way with a batch's thousands of values), one
    // statement each.
    if (PGconn* servidor = conexionServidor(destino_)) {
        if (!copiando_) {
            abreCopia(servidor);
            copiando_ = true;
        }
        copiaFilas(servidor, lote_);
    } else {
        destino_.ejecutaPorFila(insercionLicencias(), lote_);
    }
    lote_.clear();
}

void Importador::importaLicencias()
{
    CuentaImportacion& c = cuenta(Licencias);
    ImportacionLicencias importacion(destino_, c, [this, &c](RechazoImportacion r, const QString& clase) {
        rechaza(c, std::move(r), clase);
    });
    int columnasOrigen = 0;
    c.presente = origen_.recorre(
        Licencias,
        [&](const QStringList& columnas) {
            columnasOrigen = int(columnas.size());
            importacion.empieza(columnas);
        },
        [&](const FilaLeida& fila) {
            ++c.leidas;
            if (camposCompletos(c, fila, columnasOrigen)) {
                importacion.fila(fila);
            }
            if (opciones_.avance && c.leidas % FilasPorAviso == 0) {
                opciones_.avance(c.leidas);
            }
        });
    importacion.termina();
}

// A flag of TUsuarios as the program keeps it: 1 or 0, from a number or
// from the yes/no texts and values other engines keep.
std::optional<QVariant> flagDe(const QVariant& valor)
{
    if (valor.isNull()) {
        return QVariant();
    }
    const QString texto = textoDe(valor).trimmed();
    if (texto.compare(QStringLiteral("Si"), Qt::CaseInsensitive) == 0 ||
        texto.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
        return QVariant(1);
    }
    if (texto.compare(QStringLiteral("No"), Qt::CaseInsensitive) == 0 ||
        texto.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
        return QVariant(0);
    }
    const auto numero = numeroDe(valor);
    if (!numero) {
        return std::nullopt;
    }
    // -1 is the earlier engines' true.
    return QVariant(*numero == -1 ? 1 : *numero);
}

// The password a user brings: the earlier program's form protected as
// this program keeps passwords (on a server kept for the accounts to be
// made from it); a protected one, or one that is neither, as it is.
QVariant claveImportada(const QVariant& guardada, bool servidor)
{
    const QString texto = textoDe(guardada);
    if (guardada.isNull() || texto.isEmpty() || servidor) {
        return guardada.isNull() ? QVariant() : QVariant(texto);
    }
    const auto anterior = DecodificaClave(texto);
    return anterior && ComparaClave(*anterior, texto) == ComparacionClave::CoincideFormaAntigua
               ? QVariant(ProtegeClave(*anterior))
               : QVariant(texto);
}

void Importador::importaSencilla(const QString& tabla, const QString& clave)
{
    CuentaImportacion& c = cuenta(tabla);
    const QStringList columnasDestino = destino_.consulta(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tabla))
                                            .columnas();
    QSet<QString> claves;
    destino_.recorre(QStringLiteral("SELECT %1 FROM %2").arg(clave, tabla), {},
                     [&](const Fila& f) { claves.insert(textoDe(f.valores().value(0))); });
    const bool firma = tabla == QLatin1String("TJefe");
    const bool servidor = CuentasDelServidor(destino_);
    // The destination numbers its own Id.
    const QString id = QStringLiteral("Id");
    QStringList columnas;
    std::vector<int> origenes;
    int indiceClave = -1;
    int columnasOrigen = 0;
    QString insercion;
    c.presente = origen_.recorre(
        tabla,
        [&](const QStringList& nombres) {
            columnasOrigen = int(nombres.size());
            const Correspondencia correspondencia = corresponde(nombres, columnasDestino, {id});
            c.columnasOmitidas = correspondencia.omitidas;
            for (int d = 0; d < columnasDestino.size(); ++d) {
                if (correspondencia.origenDe[size_t(d)] >= 0 && columnasDestino[d].compare(id, Qt::CaseInsensitive) != 0) {
                    columnas << columnasDestino[d];
                    origenes.push_back(correspondencia.origenDe[size_t(d)]);
                }
            }
            indiceClave = indiceSinMayusculas(columnas, clave);
            insercion = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabla, columnas.join(QStringLiteral(", ")),
                                 QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        },
        [&](const FilaLeida& fila) {
            ++c.leidas;
            if (!camposCompletos(c, fila, columnasOrigen)) {
                return;
            }
            const QString valorClave =
                indiceClave >= 0 ? textoDe(fila.valor(origenes[size_t(indiceClave)])).trimmed() : QString();
            const auto rechazo = [&](const QString& motivo, const QString& clase) {
                rechaza(c, {{}, 0, valorClave, {}, motivo}, clase);
            };
            if (valorClave.isEmpty()) {
                rechazo(QStringLiteral("La fila no tiene %1").arg(clave), QStringLiteral("sin %1").arg(clave));
                return;
            }
            if (claves.contains(valorClave)) {
                ++c.yaEstaban;
                return;
            }
            if (firma && !claves.isEmpty()) {
                rechazo(QStringLiteral("El destino ya tiene otra firma: «%1»").arg(*claves.begin()),
                        QStringLiteral("otra firma"));
                return;
            }
            QVariantList valores;
            for (int i = 0; i < columnas.size(); ++i) {
                const QVariant crudo = fila.valor(origenes[size_t(i)]);
                const QString& columna = columnas[i];
                if (columna.startsWith(QStringLiteral("acceso"), Qt::CaseInsensitive)) {
                    const auto flag = flagDe(crudo);
                    if (!flag) {
                        rechazo(QStringLiteral("%1 no es un acceso (0 o 1): «%2»").arg(columna, textoDe(crudo)),
                                QStringLiteral("acceso ilegible"));
                        return;
                    }
                    valores << *flag;
                } else if (columna.compare(QStringLiteral("Clave"), Qt::CaseInsensitive) == 0) {
                    valores << claveImportada(crudo, servidor);
                } else if (const auto rechazado = rechazoTexto(columna, crudo)) {
                    rechazo(*rechazado, TextoIlegible);
                    return;
                } else if (i == indiceClave) {
                    valores << valorClave;
                } else {
                    valores << (crudo.isNull() ? QVariant() : QVariant(textoDe(crudo)));
                }
            }
            destino_.ejecuta(insercion, valores);
            claves.insert(valorClave);
            ++c.importadas;
        });
}

// The file on disk a SQLite destination's path names: its device and
// number. Nothing for a server, or when no file is there.
std::optional<std::pair<quint64, quint64>> archivoDelDestino(Conexion& destino)
{
    struct stat datos {};
    const QString ruta = destino.archivoSqlite();
    if (ruta.isEmpty() || ::stat(QFile::encodeName(ruta).constData(), &datos) != 0) {
        return std::nullopt;
    }
    return std::pair<quint64, quint64>(datos.st_dev, datos.st_ino);
}

// A SQLite file deleted or replaced while the import wrote into it keeps
// nothing of the import: the rows went into a file nobody opens any more.
void compruebaDestino(Conexion& destino, const std::optional<std::pair<quint64, quint64>>& alEmpezar)
{
    if (alEmpezar && archivoDelDestino(destino) != alEmpezar) {
        throw DestinoPerdido(
            QStringLiteral("El archivo de destino «%1» se borró o se reemplazó mientras la importación corría: "
                           "lo importado no quedó en él. Revise qué pasó con el archivo y vuelva a importar.")
                .arg(QDir::toNativeSeparators(destino.archivoSqlite())));
    }
}

QString textoCuentas(const QString& origen, const ResumenImportacion& resumen)
{
    QStringList lineas = {QStringLiteral("Origen: %1").arg(origen)};
    for (const CuentaImportacion& c : resumen.tablas) {
        lineas << c.linea();
    }
    return lineas.join(QLatin1Char('\n'));
}

}  // namespace

qint64 CuentaImportacion::rechazadas() const
{
    qint64 total = 0;
    for (const qint64 n : rechazadasPorMotivo) {
        total += n;
    }
    return total;
}

QString CuentaImportacion::linea() const
{
    return QStringLiteral("%1: leídas %2, importadas %3, ya estaban %4, renumeradas %5, rechazadas %6")
        .arg(tabla)
        .arg(leidas)
        .arg(importadas)
        .arg(yaEstaban)
        .arg(renumeradas)
        .arg(rechazadas());
}

const QStringList& TablasImportadas()
{
    static const QStringList tablas = {Licencias, QStringLiteral("TUsuarios"), QStringLiteral("TJefe"),
                                       QStringLiteral("TMedicos")};
    return tablas;
}

ResumenImportacion ImportaBase(OrigenImportacion& origen, Conexion& destino, const OpcionesImportacion& opciones)
{
    ResumenImportacion resumen;
    const auto archivo = archivoDelDestino(destino);
    Importador importador(origen, destino, opciones, resumen);
    Transaccion transaccion(destino);
    SinAnotarRegistros(destino, [&] { importador.importaLicencias(); });
    if (!resumen.tablas.front().presente) {
        throw ErrorDatos(QStringLiteral("El origen %1 no tiene la tabla TLicencias").arg(origen.nombre()));
    }
    importador.importaSencilla(QStringLiteral("TUsuarios"), QStringLiteral("usuario"));
    importador.importaSencilla(QStringLiteral("TJefe"), QStringLiteral("Usuario"));
    importador.importaSencilla(QStringLiteral("TMedicos"), QStringLiteral("Nombres"));
    if (CuentasDelServidor(destino)) {
        PreparaCuentas(destino, opciones.autor);
    }
    AnotaBitacora(destino, opciones.autor, QStringLiteral("Importar"), {}, textoCuentas(origen.nombre(), resumen));
    compruebaDestino(destino, archivo);
    if (!opciones.simular) {
        transaccion.confirma();
    }
    compruebaDestino(destino, archivo);
    return resumen;
}
