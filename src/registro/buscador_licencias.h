#pragma once

#include <QString>
#include <memory>

class Aplicacion;
class CajaMascara;
class Grilla;
class LecturaLicencias;
class QLineEdit;
class QRadioButton;
class QWidget;
class RepositorioSolicitudes;

// The browser over TLicencias on top of the licence form: its grid shows a
// window of 100 positions, paged back and forth, or what a search by name,
// surname or RUT finds. Its controls are children of the form, which wires
// their clicks and loads the row the clerk chooses.
class BuscadorLicencias {
public:
    // Creates the grid in `forma`; the search bar comes with creaBarra.
    BuscadorLicencias(Aplicacion& app, QWidget& forma);

    // The search bar: searching and paging, side by side when the form is
    // wide enough.
    QWidget* creaBarra();

    Grilla& grilla() const { return *grilla_; }
    qint64 posicionDesde() const { return posicionDesde_; }
    qint64 posicionHasta() const { return posicionHasta_; }

    // The first window, with the search by name chosen.
    void abre();
    void abrePagina();
    void llenaGrilla();
    // "Todos", "100 registros anteriores" and "100 registros proximos".
    void todos();
    void anteriores();
    void proximos();
    // "Busca" of the text and of the RUT.
    void buscaTexto();
    void buscaRut();
    // The stored application of a folio as the grid's only row; false,
    // leaving the grid as it was, when none is stored.
    bool muestraFolio(const QString& folio);

private:
    RepositorioSolicitudes repositorio();
    using BusquedaPorPrefijo = std::unique_ptr<LecturaLicencias> (RepositorioSolicitudes::*)(const QString&);
    void buscaPrefijo(BusquedaPorPrefijo busqueda, const QString& tituloVacio);
    void muestraEncontrados(std::unique_ptr<LecturaLicencias> lectura, const QString& noEncontrado,
                            const QString& titulo);

    Aplicacion& app_;
    QWidget& forma_;
    Grilla* grilla_ = nullptr;
    QRadioButton* nombre_ = nullptr;
    QRadioButton* apellido_ = nullptr;
    QLineEdit* texto_ = nullptr;
    CajaMascara* rut_ = nullptr;
    qint64 posicionDesde_ = 1;
    qint64 posicionHasta_ = 100;
};
