/*
 * Imports a question bank from one CSV file or from a folder of them. Every file is read and its
 * header checked first; a file-level failure throws std::invalid_argument before any row is looked
 * at. Each row is then turned into a PreguntaExamen by field checkers that throw Rechazo, which
 * PreguntaDeFila turns into a reason, so a bad row is only reported. Accepted rows are compared
 * with each code's current version to count new, changed and identical questions. Versions are
 * written with AgregaVersion inside one Transaccion, or not at all when simulating.
 */
#include "examen/banco_importacion.h"

#include "examen/banco_csv.h"
#include "examen/banco_preguntas.h"
#include "examen/reglas_examen.h"
#include "datos/conexion.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <stdexcept>

namespace {

constexpr int LargoCodigo = 20;
constexpr int LargoPregunta = 1000;
constexpr int LargoAlternativa = 300;
// 2 MiB, checked against the file's size on disk before it is read.
constexpr qint64 PesoImagen = 2 * 1024 * 1024;
// 64 MiB, checked before the CSV file is opened.
constexpr qint64 PesoArchivo = 64 * 1024 * 1024;
// Names as QImageReader reports a detected format, in lower case.
const QStringList FormatosImagen = {QStringLiteral("png"), QStringLiteral("jpeg")};

// Why a row is refused: thrown inside the reading of a row, caught with it.
struct Rechazo {
    QString motivo;
};

// 0 gives "a", 3 gives "d".
QString letraDe(int i)
{
    return QString(QChar(u'a' + i));
}

// A field trimmed, with no control character but line breaks and tabs.
QString revisaTexto(const QString& texto, const QString& nombre, int largo)
{
    // Trimming comes first, so the length limit and the emptiness test in requerido count only the
    // inner text. The length is in UTF-16 units, so a character outside the BMP counts as two.
    const QString limpio = texto.trimmed();
    for (const QChar c : limpio) {
        // Line breaks that the CSV reader kept inside quoted fields, and tabs, are allowed. Any
        // other Other_Control character refuses the row.
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\t')) {
            throw Rechazo{QStringLiteral("%1 lleva caracteres de control").arg(nombre)};
        }
    }
    if (limpio.size() > largo) {
        throw Rechazo{QStringLiteral("%1 tiene más de %2 caracteres").arg(nombre).arg(largo)};
    }
    return limpio;
}

QString requerido(const QString& texto, const QString& nombre, int largo)
{
    const QString limpio = revisaTexto(texto, nombre, largo);
    // A field made only of spaces is missing too, because it was trimmed.
    if (limpio.isEmpty()) {
        throw Rechazo{QStringLiteral("falta %1").arg(nombre)};
    }
    return limpio;
}

QString codigoDe(const QString& texto)
{
    // Anchored at both ends: ASCII letters, digits, dot, underscore and hyphen only, so "P-01.a"
    // passes and "Ñ1" or "P 01" do not.
    static const QRegularExpression permitido(QStringLiteral("^[A-Za-z0-9._-]+$"));
    const QString codigo = requerido(texto, QStringLiteral("el código"), LargoCodigo);
    if (!permitido.match(codigo).hasMatch()) {
        throw Rechazo{QStringLiteral("el código «%1» lleva caracteres que no se aceptan (solo letras sin tilde, "
                                     "dígitos, punto, guion y guion bajo)")
                          .arg(codigo)};
    }
    return codigo;
}

QStringList alternativasDe(const QStringList& textos)
{
    QStringList alternativas;
    for (int i = 0; i < textos.size(); ++i) {
        const QString nombre = QStringLiteral("la alternativa %1").arg(letraDe(i));
        const QString alternativa =
            i < 3 ? requerido(textos[i], nombre, LargoAlternativa) : revisaTexto(textos[i], nombre, LargoAlternativa);
        if (alternativa.isEmpty()) {
            break;
        }
        for (int j = 0; j < alternativas.size(); ++j) {
            // Duplicates are found after trimming and regardless of case: "Rojo" in a and "rojo"
            // in b refuse the row, naming a and b.
            if (alternativas[j].compare(alternativa, Qt::CaseInsensitive) == 0) {
                throw Rechazo{QStringLiteral("las alternativas %1 y %2 son iguales").arg(letraDe(j), letraDe(i))};
            }
        }
        alternativas << alternativa;
    }
    return alternativas;
}

int correctaDe(const QString& texto, int alternativas)
{
    const QString letra = texto.trimmed().toLower();
    // The size test is needed because indexOf of an empty string returns 0, which would read an
    // empty cell as "a". A value of "B" gives 1, while "ab" or "" gives -1.
    const int indice = letra.size() == 1 ? int(QStringLiteral("abcd").indexOf(letra)) : -1;
    if (indice < 0) {
        throw Rechazo{QStringLiteral("la respuesta correcta «%1» no es a, b, c ni d").arg(texto.trimmed())};
    }
    // With three alternatives, "d" gives index 3, which is not below 3, so the row is refused.
    if (indice >= alternativas) {
        throw Rechazo{QStringLiteral("la respuesta correcta es la %1, que está vacía").arg(letra)};
    }
    return indice;
}

// The codes in the order of the domain's classes; empty for every class.
QStringList clasesDe(const QString& texto)
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) {
        throw Rechazo{QStringLiteral("faltan las clases (sus códigos separados por guion, como B-C, o «todas»)")};
    }
    if (limpio.compare(QStringLiteral("todas"), Qt::CaseInsensitive) == 0) {
        // "todas", in any case, gives the empty list, which means every class.
        return {};
    }
    QStringList pedidas;
    for (const QString& parte : limpio.split(QLatin1Char('-'))) {
        // Parts are trimmed and upper-cased, so "b - c" asks for B and C.
        const QString clase = parte.trimmed().toUpper();
        if (clase == QLatin1String("TODAS")) {
            throw Rechazo{QStringLiteral("«todas» va sola en las clases")};
        }
        if (!GrupoDeClase(clase)) {
            throw Rechazo{QStringLiteral("la clase «%1» no existe (las clases son %2, o «todas»)")
                              .arg(parte.trimmed(), ClasesExamen().join(QStringLiteral(", ")))};
        }
        pedidas << clase;
    }
    // The requested classes are rebuilt in ClasesExamen's order, each once. "C-B-C" and "B-C"
    // therefore give the same list, and mismoContenido sees them as equal.
    QStringList clases;
    for (const QString& clase : ClasesExamen()) {
        if (pedidas.contains(clase)) {
            clases << clase;
        }
    }
    return clases;
}

bool dobleDe(const QString& texto)
{
    const QString valor = texto.trimmed().toLower();
    // Matched after lower-casing, so "Sí", "SI" and "sí" all mean yes.
    if (valor == QLatin1String("si") || valor == QStringLiteral("sí")) {
        return true;
    }
    if (valor.isEmpty() || valor == QLatin1String("no")) {
        return false;
    }
    throw Rechazo{QStringLiteral("doble es «si» o «no», no «%1»").arg(texto.trimmed())};
}

QByteArray imagenDe(const QString& nombre, const QString& carpeta)
{
    // Only a plain file name is accepted. A leading dot also shuts out "." and "..", so a picture
    // can only come from the CSV's own folder.
    if (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) ||
        nombre.startsWith(QLatin1Char('.'))) {
        throw Rechazo{QStringLiteral("la imagen «%1» debe ser un archivo de la carpeta del CSV, nombrado sin carpeta")
                          .arg(nombre)};
    }
    const QFileInfo info(QDir(carpeta).filePath(nombre));
    if (!info.exists()) {
        throw Rechazo{QStringLiteral("no se encuentra la imagen «%1» en la carpeta del CSV").arg(nombre)};
    }
    if (info.size() > PesoImagen) {
        throw Rechazo{QStringLiteral("la imagen «%1» pesa más de 2 MB").arg(nombre)};
    }
    QFile archivo(info.filePath());
    // isFile keeps a directory with that name from passing as a picture.
    if (!info.isFile() || !archivo.open(QIODevice::ReadOnly)) {
        throw Rechazo{QStringLiteral("no se puede leer la imagen «%1»").arg(nombre)};
    }
    QByteArray bytes = archivo.readAll();
    QBuffer bufer(&bytes);
    QImageReader lector(&bufer);
    // The format is detected from the bytes, not the extension, and read() decodes the whole image
    // to prove it can be read. The original bytes are returned, not a re-encoding.
    if (!FormatosImagen.contains(QString::fromLatin1(lector.format())) || lector.read().isNull()) {
        throw Rechazo{QStringLiteral("«%1» no es una imagen PNG o JPEG que se pueda leer").arg(nombre)};
    }
    return bytes;
}

bool mismoContenido(const PreguntaExamen& a, const PreguntaExamen& b)
{
    // The code is not compared, since the two are matched by code, and neither are version and
    // retirada. A retired current version with the same content counts as equal, and no new
    // version is added for it.
    return a.texto == b.texto && a.alternativas == b.alternativas && a.correcta == b.correcta && a.clases == b.clases &&
           a.doble == b.doble && a.nombreImagen == b.nombreImagen && a.imagen == b.imagen;
}

// A CSV file of the origin read whole, its header checked.
struct ArchivoBanco {
    // The file name alone, used in messages and in the summary.
    QString nombre;
    // The file's absolute folder, where imagenDe looks for pictures.
    QString carpeta;
    // Trimmed and lower-cased, so "Codigo" matches "codigo".
    QStringList encabezado;
    // The records after the header line, which leeArchivo removes.
    std::vector<RegistroCsv> filas;
};

QStringList archivosDe(const QString& origen)
{
    const QFileInfo info(origen);
    if (!info.exists()) {
        throw std::invalid_argument(
            QStringLiteral("No se encuentra «%1»").arg(QDir::toNativeSeparators(origen)).toStdString());
    }
    // A path that is not a folder is taken as a CSV file whatever its extension.
    if (!info.isDir()) {
        return {info.absoluteFilePath()};
    }
    QStringList archivos;
    const QDir carpeta(info.absoluteFilePath());
    // Only regular files matching *.csv, sorted by name. Subfolders are not entered.
    for (const QString& nombre : carpeta.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        archivos << carpeta.filePath(nombre);
    }
    if (archivos.isEmpty()) {
        throw std::invalid_argument(QStringLiteral("La carpeta «%1» no tiene archivos CSV")
                                        .arg(QDir::toNativeSeparators(origen))
                                        .toStdString());
    }
    return archivos;
}

[[noreturn]] void fallaArchivo(const QString& ruta, const QString& motivo)
{
    throw std::invalid_argument(QStringLiteral("«%1»: %2").arg(QDir::toNativeSeparators(ruta), motivo).toStdString());
}

void revisaEncabezado(const QString& ruta, const QStringList& encabezado)
{
    QStringList faltan;
    for (const QString& columna : ColumnasBanco()) {
        // A count other than 1 covers a missing column as well as a repeated one, and both are
        // listed under "falta o se repite".
        if (encabezado.count(columna) != 1) {
            faltan << columna;
        }
    }
    QStringList sobran;
    for (const QString& columna : encabezado) {
        if (!ColumnasBanco().contains(columna)) {
            // A blank header cell is listed as "(sin nombre)" rather than as an empty name.
            sobran << (columna.isEmpty() ? QStringLiteral("(sin nombre)") : columna);
        }
    }
    if (!faltan.isEmpty() || !sobran.isEmpty()) {
        fallaArchivo(
            ruta,
            QStringLiteral("el encabezado debe nombrar una vez cada columna del banco (%1)%2%3")
                .arg(ColumnasBanco().join(QLatin1Char(',')),
                     faltan.isEmpty() ? QString()
                                      : QStringLiteral("; falta o se repite: ") + faltan.join(QStringLiteral(", ")),
                     sobran.isEmpty() ? QString()
                                      : QStringLiteral("; no son del banco: ") + sobran.join(QStringLiteral(", "))));
    }
}

ArchivoBanco leeArchivo(const QString& ruta)
{
    QFile archivo(ruta);
    // QFile::size works before open, so an oversized file is refused without being read.
    if (archivo.size() > PesoArchivo) {
        fallaArchivo(ruta, QStringLiteral("pesa más de 64 MB: no es un banco de preguntas"));
    }
    if (!archivo.open(QIODevice::ReadOnly)) {
        fallaArchivo(ruta, QStringLiteral("no se puede leer (%1)").arg(archivo.errorString()));
    }
    ArchivoBanco banco{QFileInfo(ruta).fileName(), QFileInfo(ruta).absolutePath(), {}, {}};
    QString error;
    if (!LeeCsvBanco(archivo.readAll(), &banco.filas, &error)) {
        fallaArchivo(ruta, error);
    }
    if (banco.filas.empty()) {
        fallaArchivo(ruta, QStringLiteral("está vacío"));
    }
    // The first record is the header.
    for (const QString& columna : banco.filas.front().campos) {
        banco.encabezado << columna.trimmed().toLower();
    }
    // A file with only a header is accepted and contributes no rows.
    banco.filas.erase(banco.filas.begin());
    revisaEncabezado(ruta, banco.encabezado);
    return banco;
}

}  // namespace

const QStringList& ColumnasBanco()
{
    // Built once. revisaEncabezado checks every file's header against it.
    static const QStringList columnas = {QStringLiteral("codigo"),        QStringLiteral("pregunta"),
                                         QStringLiteral("alternativa_a"), QStringLiteral("alternativa_b"),
                                         QStringLiteral("alternativa_c"), QStringLiteral("alternativa_d"),
                                         QStringLiteral("correcta"),      QStringLiteral("clases"),
                                         QStringLiteral("doble"),         QStringLiteral("imagen")};
    return columnas;
}

std::optional<PreguntaExamen> PreguntaDeFila(const QStringList& encabezado, const QStringList& campos,
                                             const QString& carpeta, QString* motivo)
{
    // Equal counts also keep every lookup in `campo` within the row.
    if (campos.size() != encabezado.size()) {
        *motivo =
            QStringLiteral("la fila tiene %1 campos y el encabezado %2").arg(campos.size()).arg(encabezado.size());
        return std::nullopt;
    }
    // Columns are found by name in this file's header, so each file may order them differently.
    const auto campo = [&](const char* columna) { return campos.value(encabezado.indexOf(QLatin1String(columna))); };
    try {
        PreguntaExamen p;
        // Checks run in column order and the first one that throws gives the reason, so a row with
        // several faults reports only the earliest.
        p.codigo = codigoDe(campo("codigo"));
        p.texto = requerido(campo("pregunta"), QStringLiteral("la pregunta"), LargoPregunta);
        p.alternativas = alternativasDe(
            {campo("alternativa_a"), campo("alternativa_b"), campo("alternativa_c"), campo("alternativa_d")});
        // Must follow the alternatives, since a letter past the last alternative is refused.
        p.correcta = correctaDe(campo("correcta"), int(p.alternativas.size()));
        p.clases = clasesDe(campo("clases"));
        p.doble = dobleDe(campo("doble"));
        // An empty name means no picture, and no file is opened.
        p.nombreImagen = revisaTexto(campo("imagen"), QStringLiteral("el nombre de la imagen"), 255);
        if (!p.nombreImagen.isEmpty()) {
            p.imagen = imagenDe(p.nombreImagen, carpeta);
        }
        return p;
    } catch (const Rechazo& r) {
        *motivo = r.motivo;
        return std::nullopt;
    }
}

ResumenBanco ImportaBanco(Conexion& conexion, const QString& origen, const QString& usuario, bool simular)
{
    std::vector<ArchivoBanco> archivos;
    ResumenBanco resumen;
    // Every file is read and its header checked before any row, so one bad file throws and stops
    // the whole import with nothing counted.
    for (const QString& ruta : archivosDe(origen)) {
        archivos.push_back(leeArchivo(ruta));
        resumen.archivos << archivos.back().nombre;
    }
    // Every row is read and checked before anything is written.
    std::vector<PreguntaExamen> aceptadas;
    QHash<QString, QString> dondeVino;
    for (const ArchivoBanco& archivo : archivos) {
        for (const RegistroCsv& fila : archivo.filas) {
            QString motivo;
            auto pregunta = PreguntaDeFila(archivo.encabezado, fila.campos, archivo.carpeta, &motivo);
            const QString codigo = pregunta ? pregunta->codigo : fila.campos.value(0).trimmed();
            // Only accepted rows claim a code. If a row is rejected, a later valid row with the
            // same code can still come in, while a later row repeating an accepted code is
            // refused.
            if (pregunta && dondeVino.contains(codigo)) {
                motivo = QStringLiteral("el código %1 ya viene en %2").arg(codigo, dondeVino.value(codigo));
                pregunta.reset();
            }
            if (!pregunta) {
                resumen.rechazos.push_back({archivo.nombre, fila.linea, codigo, motivo});
                continue;
            }
            // Kept only to tell later duplicates where the code first came in.
            dondeVino.insert(codigo, QStringLiteral("la línea %1 de %2").arg(fila.linea).arg(archivo.nombre));
            aceptadas.push_back(std::move(*pregunta));
        }
    }
    std::optional<Transaccion> transaccion;
    // A simulation opens no transaction and only reads.
    if (!simular) {
        transaccion.emplace(conexion);
    }
    for (const PreguntaExamen& pregunta : aceptadas) {
        // PreguntaVigente reads the picture too, so a changed image alone counts the question as
        // changed.
        const auto vigente = PreguntaVigente(conexion, pregunta.codigo);
        if (vigente && mismoContenido(*vigente, pregunta)) {
            ++resumen.iguales;
            continue;
        }
        if (vigente) {
            ++resumen.cambiadas;
            resumen.codigosCambiados << pregunta.codigo;
        } else {
            ++resumen.nuevas;
        }
        if (!simular) {
            AgregaVersion(conexion, pregunta, usuario);
        }
    }
    // Confirmed only after every accepted question has been stored. An exception from
    // AgregaVersion leaves before this point.
    if (transaccion) {
        transaccion->confirma();
    }
    return resumen;
}
