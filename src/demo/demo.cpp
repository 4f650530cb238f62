#include "demo/demo.h"

#include "plataforma/reloj.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"
#include "demo/generador_solicitudes.h"
#include "datos/conexion.h"
#include "shell/texto_fijo.h"
#include "cuentas/usuarios.h"

#include <array>
#include <vector>

namespace {

constexpr int SolicitudesDemo = 400;
constexpr quint32 SemillaDemo = 20100607;

// Applicants placed among the generated ones so that the searches by name,
// and a name with an apostrophe, have something to find.
struct Conocido {
    QString nombres;
    QString apPaterno;
    QString apMaterno;
    QString sexo;
};
const std::array<Conocido, 4> SolicitantesConocidos = {{
    {QStringLiteral("JUAN"), QStringLiteral("O'HIGGINS"), QStringLiteral("RIQUELME"),
     QStringLiteral("Masculino")},
    {QStringLiteral("JUANA"), QStringLiteral("ROJAS"), QStringLiteral("MUÑOZ"),
     QStringLiteral("Femenino")},
    {QStringLiteral("MARIA JUANA"), QStringLiteral("SOTO"), QStringLiteral("O'HIGGINS"),
     QStringLiteral("Femenino")},
    {QStringLiteral("JUAN PABLO"), QStringLiteral("DÍAZ"), QStringLiteral("PÉREZ"),
     QStringLiteral("Masculino")},
}};

// The day's last applicants of a class have passed the medical exam and
// wait for the theory one, so that the exam room has someone to examine.
constexpr int EsperanExamenTeorico = 3;

bool puedeEsperarExamen(const Solicitud& s)
{
    const QString estado = s.estado.estado.trimmed();
    return s.actual.tramites.otorgaClase() && s.examenes.medico.aprobado && estado != Estados::Anulado &&
           estado != Estados::Eliminado;
}

void esperaExamenTeorico(Solicitud& s, QDate hoy)
{
    const Solicitud enBlanco = SolicitudEnBlanco();
    s.actual.fecha = hoy;
    s.examenes.teorico = {};
    s.examenes.practico = {};
    s.denegacion = enBlanco.denegacion;
    s.estado.estado = EstadoSolicitud(true, false, false, true);
}

void agregaSolicitudes(Conexion& conexion, QDate hoy)
{
    GeneradorSolicitudes generador(SemillaDemo, hoy, PrimerFolioLibre(conexion));
    std::vector<Solicitud> solicitudes;
    // Spread the known applicants over the register rather than its first page.
    const int paso = SolicitudesDemo / int(SolicitantesConocidos.size());
    for (int i = 0; i < SolicitudesDemo; ++i) {
        Solicitud solicitud = generador.siguiente();
        if (i % paso == paso / 2) {
            const Conocido& c = SolicitantesConocidos[size_t(i / paso)];
            solicitud.solicitante.nombres = c.nombres;
            solicitud.solicitante.apPaterno = c.apPaterno;
            solicitud.solicitante.apMaterno = c.apMaterno;
            solicitud.solicitante.sexo = c.sexo;
        }
        solicitudes.push_back(std::move(solicitud));
    }
    int esperan = 0;
    for (auto s = solicitudes.rbegin(); s != solicitudes.rend() && esperan < EsperanExamenTeorico; ++s) {
        if (puedeEsperarExamen(*s)) {
            esperaExamenTeorico(*s, hoy);
            ++esperan;
        }
    }
    RepositorioSolicitudes registro(conexion);
    for (const Solicitud& solicitud : solicitudes) {
        AgregaSolicitud(registro, solicitud);
    }
}

}  // namespace

bool PreparaDemo(Conexion& conexion, const Reloj& reloj)
{
    if (!ListaUsuarios(conexion).empty()) {
        return false;
    }
    {
        Transaccion transaccion(conexion);
        for (const QString& medico : GeneradorSolicitudes::medicos()) {
            conexion.ejecuta(QStringLiteral("INSERT INTO TMedicos (Nombres) VALUES (?)"), {medico});
        }
        TextoFijo jefe(25);
        jefe.asigna(QStringLiteral("ROBERTO SALAZAR MUÑOZ"));
        conexion.ejecuta(QStringLiteral("INSERT INTO TJefe (Usuario) VALUES (?)"), {jefe.texto()});
        agregaSolicitudes(conexion, reloj.hoy());
        transaccion.confirma();
    }
    // The user goes in last: a database with users counts as prepared.
    FlagsAcceso todos;
    todos.fill(1);
    AgregaUsuario(conexion, Usuario{UsuarioDemo, QStringLiteral("Usuario de demostración"), todos},
                  ClaveDemo);
    return true;
}
