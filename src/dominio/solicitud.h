#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

// One licence application, one row of TLicencias, in the parts the clerk
// fills in. Texts hold what the clerk typed or chose, untrimmed (masked
// boxes with their literals); yes/no columns are true only for "Si"; a date
// the row does not hold as a date is a null QDate. The column each member
// is stored in is in ColumnasLicencia.

// Classes of a licence in the order of its check boxes: A1, A2, A3, A4, A5,
// B, C, D, E, F, then the former-scheme A1 and A2.
using ClasesLicencia = std::array<bool, 12>;

struct Solicitante {
    QString rut;  // "dd.ddd.ddd-C", also the licence number
    QString nombres;
    QString apPaterno;
    QString apMaterno;
    QString sexo;
    std::optional<qint64> edad;
    QDate fechaNacimiento;
    QString estudios;
    QString domicilio;
    QString comunaDomicilio;
    QString tieneAntecedentes;
    QString certifAntecedentes;  // eleven digits, "_" in the places not typed
    QDate fechaCertifAntecedentes;
    QString huellaDigital;
    QString fotoDigital;
    bool operator==(const Solicitante&) const = default;
};

// What the applicant asks for: several requests may come together.
struct Tramites {
    bool primeraVez = false;
    bool cambioClase = false;
    bool examenControl = false;
    bool ampliacionClase = false;
    bool cambioDomicilio = false;
    bool duplicado = false;
    bool remplazoLicencia = false;
    bool operator==(const Tramites&) const = default;

    // A first licence, a change or an extension of class grants a class.
    bool otorgaClase() const { return primeraVez || cambioClase || ampliacionClase; }
    bool alguno() const
    {
        return otorgaClase() || examenControl || cambioDomicilio || duplicado || remplazoLicencia;
    }
};

// The licence granted now, on the valued form whose folio names the
// application.
struct LicenciaActual {
    QString folio;
    QDate fecha;  // of the application
    QDate fechaUltimoControl;
    QDate fechaProximoControl;
    QDate fechaOtorgamiento;  // of the first licence
    QString restriccion;      // codes 1 to 5 joined by "-"
    std::optional<qint64> numeroOrdenIngreso;
    std::optional<qint64> valorOrdenIngreso;
    QDate fechaOrdenIngreso;
    QString esDonante;
    QString corrNoDonante;
    QString observaciones;
    QString observa1;
    QString observa2;
    Tramites tramites;
    bool operator==(const LicenciaActual&) const = default;
};

struct LicenciaAnterior {
    QString comuna;
    QString folio;
    QDate fechaOtorga;
    QDate fechaVence;
    QString restriccion;
    QString entrega;  // what became of it
    bool operator==(const LicenciaAnterior&) const = default;
};

struct Clases {
    ClasesLicencia actual{};
    ClasesLicencia anterior{};
    bool operator==(const Clases&) const = default;
};

struct Examen {
    bool aprobado = false;
    QDate fecha;
    QString profesional;
    bool operator==(const Examen&) const = default;
};

struct Examenes {
    Examen medico;
    Examen teorico;
    Examen practico;
    QString observacion;
    bool operator==(const Examenes&) const = default;
};

// The twelve sensometric and psychometric results, in column order
// (Perimetria to ReaccionCompuesta): "A", "R", "P", or what the row held.
constexpr int NumeroPruebas = 12;
using Pruebas = std::array<QString, NumeroPruebas>;

// Why classes were denied: "si" or "no", then for each of the ten reasons
// (D01 to d10) its ten class slots, and the duration in days.
constexpr int NumeroRazonesDenegacion = 10;
struct Denegacion {
    QString denegada;
    std::array<QString, NumeroRazonesDenegacion> razones;
    QString duracion;
    bool operator==(const Denegacion&) const = default;
};

struct EscuelaProfesional {
    QString rut;
    QString certificado;
    QDate fechaAprobacion;
    QString especialidad;
    QString nombre;
    bool operator==(const EscuelaProfesional&) const = default;
};

struct EscuelaEspecial {
    QString rut;
    QString nombre;
    QString resolucion;
    QDate fecha;
    QString representante;
    bool operator==(const EscuelaEspecial&) const = default;
};

struct Escuelas {
    EscuelaProfesional profesional;
    EscuelaEspecial especial;
    bool operator==(const Escuelas&) const = default;
};

// What the record write derives from the rest, and the statistics' own
// date column.
struct Estado {
    QString estado;
    QString licActual;
    QString licAnterior;
    QString fechaActual1;  // FechaActual as dd/mm/yyyy
    bool operator==(const Estado&) const = default;
};

struct Solicitud {
    std::optional<qint64> posicion;  // given by the database
    Solicitante solicitante;
    LicenciaActual actual;
    LicenciaAnterior anterior;
    Clases clases;
    Examenes examenes;
    Pruebas pruebas;
    Denegacion denegacion;
    Escuelas escuelas;
    Estado estado;
    bool operator==(const Solicitud&) const = default;
};
