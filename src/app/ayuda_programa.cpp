/*
 * Generates three texts from the same program tables of commands, options, exit states,
 * environment variables and files: the help text wrapped at 88 columns, a roff man page and a bash
 * completion script. The usage lines are the shared source. PiezasDeSinopsis splits one into
 * words, keeping bracketed groups and quoted text whole, and OpcionesDeSinopsis pulls out its
 * option names. The helpers in the anonymous namespace lay these out for each format, so a command
 * added to the tables shows in all three outputs.
 */
#include "app/ayuda_programa.h"

#include "app/comandos_programa.h"

#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

namespace {

constexpr int AnchoAyuda = 88;
const QString Sangria = QStringLiteral("      ");

// Greedy word wrap; a word longer than the line stands alone.
QStringList parte(const QString& texto, int ancho)
{
    // At width 7, "uno dos tres" gives "uno dos" (7 characters) and "tres", since adding " tres"
    // would reach 12. Runs of spaces collapse, and an empty text gives no lines.
    QStringList lineas;
    QString linea;
    for (const QString& palabra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!linea.isEmpty() && linea.size() + 1 + palabra.size() > ancho) {
            lineas << linea;
            linea.clear();
        }
        linea += (linea.isEmpty() ? QString() : QStringLiteral(" ")) + palabra;
    }
    if (!linea.isEmpty()) {
        lineas << linea;
    }
    return lineas;
}

QString parrafo(const QString& texto, const QString& sangria, int ancho = AnchoAyuda)
{
    QString salida;
    // The indent is taken off the width, so with Sangria each line holds 82 characters of text.
    for (const QString& linea : parte(texto, ancho - int(sangria.size()))) {
        salida += sangria + linea + QLatin1Char('\n');
    }
    return salida;
}

// "  licencias planos --tipo ..." with its continuation lines under the
// command's first option.
QString sinopsisEnAyuda(const QString& sinopsis)
{
    // An option stays on the line of its value.
    QStringList piezas;
    // Merges "--tipo" with a following "a|b" into "--tipo a|b". An option that already has a
    // value, or a next piece that is another option or a bracketed group, starts a new piece
    // instead.
    for (const QString& pieza : PiezasDeSinopsis(sinopsis)) {
        if (!piezas.isEmpty() && piezas.last().startsWith(QLatin1String("--")) &&
            !piezas.last().contains(QLatin1Char(' ')) && !pieza.startsWith(QLatin1Char('-')) &&
            !pieza.startsWith(QLatin1Char('['))) {
            piezas.last() += QLatin1Char(' ') + pieza;
        } else {
            piezas << pieza;
        }
    }
    const QString inicio = QStringLiteral("  licencias ");
    // Continuation lines start one column past the command: for "planos" that is 12 + 6 + 1 = 19
    // spaces.
    const QString continuacion(int(inicio.size() + piezas.first().size() + 1), QLatin1Char(' '));
    QString salida;
    QString linea = inicio + piezas.first();
    for (int i = 1; i < piezas.size(); ++i) {
        // The first option stays beside its command.
        if (i > 1 && linea.size() + 1 + piezas[i].size() > AnchoAyuda) {
            salida += linea + QLatin1Char('\n');
            linea = continuacion + piezas[i];
        } else {
            linea += QLatin1Char(' ') + piezas[i];
        }
        // A list of values too long for the line goes on after one of its bars.
        for (qsizetype barra; linea.size() > AnchoAyuda && (barra = linea.lastIndexOf(QLatin1Char('|'), AnchoAyuda - 1)) > 0;) {
            salida += linea.left(barra + 1) + QLatin1Char('\n');
            linea = continuacion + linea.mid(barra + 1);
        }
    }
    return salida + linea + QLatin1Char('\n');
}

QString columna(const QString& nombre, const QString& texto, int anchoNombre)
{
    // The name column is indented by 2 and followed by 2 spaces, hence the 4 taken off the width
    // and the 4 added to the continuation indent. A text with no words still prints its name, as
    // value(0) gives an empty string.
    const QStringList lineas = parte(texto, AnchoAyuda - anchoNombre - 4);
    QString salida = QStringLiteral("  ") + nombre.leftJustified(anchoNombre) + QStringLiteral("  ") +
                     lineas.value(0) + QLatin1Char('\n');
    for (int i = 1; i < lineas.size(); ++i) {
        salida += QString(anchoNombre + 4, QLatin1Char(' ')) + lineas[i] + QLatin1Char('\n');
    }
    return salida;
}

QString nombreConValor(const OpcionPrograma& o)
{
    return o.valor.isEmpty() ? o.nombres : o.nombres + QLatin1Char(' ') + o.valor;
}

// --- roff ---

QString roff(QString texto)
{
    // Backslashes are escaped first so the escapes added next are not doubled. "\-" prints a real
    // minus so options copied from the page work, and "\&" keeps a leading dot or quote from being
    // read as a request.
    texto.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    texto.replace(QLatin1Char('-'), QLatin1String("\\-"));
    if (texto.startsWith(QLatin1Char('.')) || texto.startsWith(QLatin1Char('\''))) {
        texto.prepend(QLatin1String("\\&"));
    }
    return texto;
}

// Literal words and options in bold, what the user supplies in italics.
QString sinopsisRoff(const QString& sinopsis)
{
    static const QRegularExpression palabra(QStringLiteral("[\\w-]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString salida;
    int desde = 0;
    for (auto i = palabra.globalMatch(sinopsis); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        salida += roff(sinopsis.mid(desde, m.capturedStart() - desde));
        const QString w = m.captured();
        // Upper-case words not starting with a dash are taken as values the user supplies:
        // "CONEXION" comes out in italics, while "--db" and "licencias" come out in bold. Brackets
        // between words pass through in the regular font.
        const bool suministrado = !w.startsWith(QLatin1Char('-')) && w == w.toUpper();
        salida += (suministrado ? QLatin1String("\\fI") : QLatin1String("\\fB")) + roff(w) +
                  QLatin1String("\\fR");
        desde = m.capturedEnd();
    }
    return salida + roff(sinopsis.mid(desde));
}

QString entradaRoff(const QString& titulo, const QString& texto)
{
    // .TP puts the title on its own line and the text indented under it. The title is used as
    // given because callers pass it already formatted; the text is escaped here.
    return QStringLiteral(".TP\n") + titulo + QLatin1Char('\n') + roff(texto) + QLatin1Char('\n');
}

// --- completion ---

// The value an option takes in a usage line ("--tipo a|b" gives "a|b").
QMap<QString, QString> valoresDeOpciones(const QString& sinopsis)
{
    // The value stops at whitespace or a bracket, so "[--tipo a|b]" yields "--tipo" with "a|b".
    static const QRegularExpression opcion(QStringLiteral("(--[a-z]+) ([^\\s\\]\\[]+)"));
    QMap<QString, QString> valores;
    for (auto i = opcion.globalMatch(sinopsis); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        if (!m.captured(2).startsWith(QLatin1String("--"))) {
            valores.insert(m.captured(1), m.captured(2));
        }
    }
    return valores;
}

bool esSuministrado(const QString& valor)
{
    return valor == valor.toUpper();
}

// The shell words that complete an option's value.
QString completaValor(const QString& opcion, const QString& valor)
{
    // --db offers the three connection prefixes whatever its placeholder says.
    if (opcion == QLatin1String("--db")) {
        return QStringLiteral("compgen -W \"sqlite: odbc: postgresql://\" -- \"$actual\"");
    }
    if (valor == QLatin1String("DIR")) {
        return QStringLiteral("compgen -d -- \"$actual\"");
    }
    if (valor == QLatin1String("ARCHIVO")) {
        return QStringLiteral("compgen -f -- \"$actual\"");
    }
    if (esSuministrado(valor)) {
        // Other placeholders get no list; the empty string makes the script's arm return with
        // nothing offered.
        return QString();
    }
    // A literal list becomes words: "a|b" gives compgen -W "a b".
    return QStringLiteral("compgen -W \"%1\" -- \"$actual\"").arg(QString(valor).replace(QLatin1Char('|'), QLatin1Char(' ')));
}

QString subcomando(const QStringList& piezas)
{
    const QString segunda = piezas.value(1);
    // A second piece starting with a lower-case letter is a subcommand, as "genera" in "planos
    // genera --tipo a|b". An option, bracket or placeholder there gives an empty string.
    const bool esPalabra = !segunda.isEmpty() && segunda.front().isLower();
    return esPalabra ? segunda : QString();
}

}  // namespace

QStringList PiezasDeSinopsis(const QString& sinopsis)
{
    QStringList piezas;
    QString pieza;
    int corchetes = 0;
    bool comillas = false;
    for (const QChar c : sinopsis) {
        // Brackets are counted, so nested groups stay whole, and each quote flips the quoted
        // state; both characters stay in the piece. "planos [--desde FECHA] --tipo a|b" gives
        // "planos", "[--desde FECHA]", "--tipo" and "a|b".
        corchetes += c == QLatin1Char('[') ? 1 : c == QLatin1Char(']') ? -1 : 0;
        comillas ^= c == QLatin1Char('"');
        if (c == QLatin1Char(' ') && corchetes == 0 && !comillas) {
            if (!pieza.isEmpty()) {
                piezas << pieza;
            }
            pieza.clear();
        } else {
            pieza += c;
        }
    }
    if (!pieza.isEmpty()) {
        piezas << pieza;
    }
    return piezas;
}

QStringList OpcionesDeSinopsis(const QString& sinopsis)
{
    static const QRegularExpression opcion(QStringLiteral("--[a-z]+"));
    QStringList opciones;
    for (auto i = opcion.globalMatch(sinopsis); i.hasNext();) {
        opciones << i.next().captured();
    }
    return opciones;
}

QString TextoAyuda()
{
    QString texto = QStringLiteral("Uso:\n  licencias [--db CONEXION] [--demo]\n") +
                    parrafo(QStringLiteral("Abre el sistema de licencias de conducir en la base "
                                           "de datos indicada."),
                            Sangria);
    for (const ComandoLinea& c : ComandosPrograma()) {
        for (const UsoComando& u : c.usos) {
            texto += sinopsisEnAyuda(u.sinopsis) + parrafo(u.explicacion, Sangria);
        }
    }
    texto += QStringLiteral("\nOpciones:\n");
    // A first pass finds the widest name so that every explanation starts in the same column.
    int ancho = 0;
    for (const OpcionPrograma& o : OpcionesPrograma()) {
        ancho = qMax(ancho, int(nombreConValor(o).size()));
    }
    for (const OpcionPrograma& o : OpcionesPrograma()) {
        texto += columna(nombreConValor(o), o.explicacion, ancho);
    }
    texto += QLatin1Char('\n') + parrafo(OrdenDeLaBase(), QStringLiteral("  "));
    texto += QStringLiteral("\nEstados de salida:\n");
    for (const EstadoSalida& e : EstadosSalida()) {
        // Width 1 fits one-digit states. leftJustified never truncates, so a longer value only
        // shifts its first line right.
        texto += columna(QString::number(e.valor), e.explicacion, 1);
    }
    return texto;
}

QString PaginaManual(const QString& version)
{
    QString t;
    QTextStream s(&t);
    s << ".\\\" Generada por \"licencias --genera-manual\" desde la tabla de comandos del programa.\n"
      << ".TH LICENCIAS 1 \"\" \"licencias " << roff(version) << "\" \"Órdenes de usuario\"\n"
      // Spanish text: no English hyphenation, no stretched lines.
      << ".nh\n.ad l\n"
      << ".SH NOMBRE\n"
      << "licencias \\- sistema de licencias de conducir del departamento de tránsito\n"
      << ".SH SINOPSIS\n"
      << sinopsisRoff(QStringLiteral("licencias [--db CONEXION] [--demo]")) << "\n.br\n"
      << sinopsisRoff(QStringLiteral("licencias COMANDO [OPCIONES] [--db CONEXION]")) << "\n.br\n"
      << sinopsisRoff(QStringLiteral("licencias --version")) << "\n.br\n"
      << sinopsisRoff(QStringLiteral("licencias --help")) << "\n"
      << ".SH DESCRIPCIÓN\n"
      << roff(QStringLiteral(
             "Sin comando, abre el sistema: el ingreso del usuario y el menú principal, desde el "
             "que se registran las solicitudes de licencia en sus especies valoradas, se imprimen, "
             "se anulan o eliminan, se generan los archivos planos del registro nacional y se "
             "obtienen las estadísticas mensuales y los listados de folios. F1 abre el manual del "
             "usuario. Con un comando, hace ese trabajo sin pantalla y termina con uno de los "
             "estados de salida de más abajo."))
      << "\n.SH OPCIONES\n";
    for (const OpcionPrograma& o : OpcionesPrograma()) {
        // Option titles go through sinopsisRoff, so names are bold and values italic, as in the
        // synopsis.
        s << entradaRoff(sinopsisRoff(nombreConValor(o)), o.explicacion);
    }
    s << ".SH COMANDOS\n";
    for (const ComandoLinea& c : ComandosPrograma()) {
        for (const UsoComando& u : c.usos) {
            s << entradaRoff(sinopsisRoff(QStringLiteral("licencias ") + u.sinopsis), u.explicacion);
        }
    }
    s << ".SH BASE DE DATOS\n" << roff(OrdenDeLaBase()) << "\n"
      << ".SH ENTORNO\n";
    for (const Referencia& v : VariablesEntorno()) {
        s << entradaRoff(QStringLiteral(".B ") + v.nombre, v.explicacion);
    }
    s << ".SH ARCHIVOS\n";
    for (const Referencia& a : ArchivosPrograma()) {
        // File names are escaped, since paths hold dashes; the variable names above go in as
        // given.
        s << entradaRoff(QStringLiteral(".I ") + roff(a.nombre), a.explicacion);
    }
    s << ".SH ESTADO DE SALIDA\n";
    for (const EstadoSalida& e : EstadosSalida()) {
        s << entradaRoff(QStringLiteral(".B %1").arg(e.valor), e.explicacion);
    }
    s << ".SH VÉASE TAMBIÉN\n"
      << roff(QStringLiteral("El manual del usuario en /usr/share/doc/licencias/manual/ y el README "
                             "en /usr/share/doc/licencias/."))
      << "\n";
    // QTextStream buffers its output, so without the flush t could be returned short.
    s.flush();
    return t;
}

QString CompletadoBash()
{
    QStringList primeras;
    QMap<QString, QStringList> subcomandos;
    QMap<QString, QStringList> opcionesDe;  // "comando subcomando" or "comando "
    QMap<QString, QString> valores;         // "comando:--opcion" or "*:--opcion"
    // Options that take the next word as their value. The script's scan skips that word so it is
    // not taken for a command.
    QStringList conValor;
    for (const OpcionPrograma& o : OpcionesPrograma()) {
        const QString nombre = o.nombres.split(QStringLiteral(", ")).last();
        primeras << nombre;
        if (!o.valor.isEmpty()) {
            conValor << nombre;
            valores.insert(QStringLiteral("*:") + nombre, completaValor(nombre, o.valor));
        }
    }
    for (const ComandoLinea& c : ComandosPrograma()) {
        // Commands are prepended, so they come before the options in the first-word list, in
        // reverse table order. removeDuplicates later keeps the first copy.
        primeras.prepend(c.nombre);
        for (const UsoComando& u : c.usos) {
            const QStringList piezas = PiezasDeSinopsis(u.sinopsis);
            const QString sub = subcomando(piezas);
            if (!sub.isEmpty()) {
                subcomandos[c.nombre] << sub;
            }
            // With no subcommand the key ends in a space, which the script turns into a pattern
            // matching any second word. A later usage with the same key replaces the earlier list.
            opcionesDe[c.nombre + QLatin1Char(' ') + sub] = OpcionesDeSinopsis(u.sinopsis);
            const auto vs = valoresDeOpciones(u.sinopsis);
            for (auto v = vs.begin(); v != vs.end(); ++v) {
                if (!conValor.contains(v.key())) {
                    conValor << v.key();
                }
                if (v.key() != QLatin1String("--db")) {
                    valores.insert(c.nombre + QLatin1Char(':') + v.key(), completaValor(v.key(), v.value()));
                }
            }
        }
    }
    primeras.removeDuplicates();
    QString t;
    QTextStream s(&t);
    // The generated function keeps in palabras the words before the cursor that are neither
    // options nor values of options in conValor. It then completes an option's value, a command or
    // subcommand, or the usage's options. For "licencias planos genera --tipo ", palabras holds
    // planos and genera, and the "planos:--tipo" arm is picked.
    s << "# Completado de bash de licencias, generado por \"licencias --genera-completado\" desde la\n"
         "# tabla de comandos del programa.\n"
         "_licencias()\n{\n"
         "    local actual=${COMP_WORDS[COMP_CWORD]}\n"
         "    local anterior=${COMP_WORDS[COMP_CWORD-1]}\n"
         "    local palabras=() opciones= i\n"
         "    COMPREPLY=()\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        case ${COMP_WORDS[i]} in\n"
         "            " << conValor.join(QLatin1Char('|')) << ") ((i++)) ;;\n"
         "            -*) ;;\n"
         "            *) palabras+=(\"${COMP_WORDS[i]}\") ;;\n"
         "        esac\n"
         "    done\n"
         "    case ${palabras[0]}:$anterior in\n";
    for (auto v = valores.begin(); v != valores.end(); ++v) {
        // Keys are written unquoted, so "*:" acts as a glob for any command. QMap yields keys
        // sorted and '*' sorts before lower-case letters, so these arms come first, and bash takes
        // the first match.
        s << "        " << v.key() << ") ";
        if (!v.value().isEmpty()) {
            s << "COMPREPLY=($(" << v.value() << ")); ";
        }
        s << "return ;;\n";
    }
    s << "    esac\n"
         "    case ${#palabras[@]}:${palabras[0]} in\n"
         "        0:) COMPREPLY=($(compgen -W \"" << primeras.join(QLatin1Char(' ')) << "\" -- \"$actual\")); return ;;\n";
    for (auto sub = subcomandos.begin(); sub != subcomandos.end(); ++sub) {
        s << "        1:" << sub.key() << ") COMPREPLY=($(compgen -W \"" << sub.value().join(QLatin1Char(' '))
          << "\" -- \"$actual\")); return ;;\n";
    }
    s << "    esac\n"
         "    case \"${palabras[0]} ${palabras[1]}\" in\n";
    for (auto o = opcionesDe.begin(); o != opcionesDe.end(); ++o) {
        // The added "*" lets a key ending in a space, such as "planos ", also match any second
        // word after it.
        s << "        \"" << o.key() << "\"" << (o.key().endsWith(QLatin1Char(' ')) ? "*" : "")
          << ") opciones=\"" << o.value().join(QLatin1Char(' ')) << "\" ;;\n";
    }
    s << "    esac\n"
         "    COMPREPLY=($(compgen -W \"$opciones\" -- \"$actual\"))\n"
         "}\n"
         "complete -F _licencias licencias\n";
    s.flush();
    return t;
}
