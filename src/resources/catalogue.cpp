/*
 * Holds the program's Spanish texts in a constant table and looks them up by message number. Both
 * public methods rely on the same search, which compares the stored numbers and not the positions,
 * so the numbering may have gaps: 23, 40, 62 to 66 and 68 have no entry.
 */
#include "resources/catalogue.h"

#include <array>
#include <utility>

namespace trasvelo {
namespace {

// The number is the key callers use, so changing it breaks them, while moving an entry does not.
// The text points to a string literal, which lives as long as the program, so nothing has to be
// freed. Where a text becomes a Qt menu or button caption, "&" marks the shortcut letter and is
// not shown.
struct Entry {
    int number;
    const char* text; // UTF-8
};

// Texts exactly as the program shows them, trailing and double spaces included.
constexpr Entry kEntries[] = {
    {1, "Introducca nombre del temario. Solo se aceptan letras, sin acentuar, y espacios en "
        "blanco."},
    {2, "No se puede mostrar el archivo .txt con el bloc de notas de windows."},
    {3, "No se haya el bloc de notas de windows."},
    {4, "Enhorabuena, respuesta correcta"},
    {5, "Lo siento. La respuesta correcta es la"},
    {6, "Falta archivo "},
    {7, "Elija un temario"},
    {8, "Cancelar"},
    {9, "Error al intentar abrir archivo"},
    {10, "Introduzca: 1-Pregunta  2-Respuesta correcta  3-Respuesta falsa uno  4-Respuesta falsa "
         "dos."},
    {11, "Guardar pregunta  "},
    {12, "Salir"},
    {13, "Seleccione la respuesta correcta entre las tres siguientes:"},
    {14, "Fin de las preguntas."},
    {15, "Introduzca un disquete en la disquetera."},
    {16, "Ayuda"},
    {17, "&Temarios"},
    {18, "&Salir"},
    {19, "&Estudio"},
    {20, "&Sesión de preguntas..."},
    {21, "&Nuevo..."},
    {22, "&Añadir preguntas..."},
    {24, "&Ayuda"},
    {25, "A&cerca de..."},
    {26, "&Copia de seguridad"},
    {27, "I&mprimir..."},
    {28, "&Eliminar..."},
    {29, "Fin del programa."},
    {30, "Está seguro de querer borrar el temario"},
    {31, "Está seguro de querer imprimir el temario"},
    {32, "Demasiados archivos abiertos. Cierre alguno o aumente files de Config.sys"},
    {33, "Acceso a archivo infructuoso.  Verifique: Atributo no sea solo lectura, disco esté "
         "protegido o que archivo esté en uso."},
    {34, "Erro de impresión. Imposible imprimir temario."},
    {35, "Error: Ya hay una instancia de la aplicación ejecutándose."},
    {36, "Error. Disco lleno, introduzca otro."},
    {37, "Error. Unidad de disquete no está disponible."},
    {38, "Temario lleno. No se pueden introducir más preguntas."},
    {39, "Versión"},
    {41, "No se puede guardar la pregunta en el archivo temario."},
    {42, "otra causa puede ser que anteriormente intentó imprimir y se produjo un error"},
    {43, "Si es ésto último cierre programas, reinicie windows y reincida."},
    {44, "Introduzca letra disquetera 3 1/2, A ó B."},
    {45, "Temario lleno. Esta es la última pregunta que se guardará en él."},
    {46, "Guardar pregunta"},
    {47, "Esta&dística"},
    {48, "&Gráfico"},
    {49, "&Repetir preguntas falladas"},
    {50, "No hay preguntas falladas para repetir."},
    {51, "Vaya primero a una Sesión de preguntas para que el programa pueda crear una "
         "estadística."},
    {52, "No hay temarios para copiar."},
    {53, "Aciertos"},
    {54, "Fallos"},
    {55, "Estadística de la última sesión de preguntas:"},
    {56, "&Contenido"},
    {57, "&Buscar ayuda sobre..."},
    {58, "C&ompleta"},
    {59, "&Parcial"},
    {60, "Aceptar"},
    {61, "&Versión"},
    {67, "C&uestionario"},
    {69, "&Utilidades"},
    {70, "&Calculadora"},
    {71, "No se ha podido encontrar la calculadora de Windows."},
    {72, "&Modificar texto preguntas"},
    {73, "Seguir"},
};

// Walks the table from the start, so if a number were entered twice the first entry would win and
// the second would never be reached. For 23 it passes 22 and 24, runs to the end and returns null.
// A pointer it does return stays valid, since the table is constant.
const Entry* find(int n) {
    for (const Entry& e : kEntries) {
        if (e.number == n)
            return &e;
    }
    return nullptr;
}

} // namespace

// The bytes must be decoded as UTF-8: the "ó" of "Sesión" takes two bytes and would become two
// characters if read as Latin-1. An unknown number, such as 40, gives a null string and no error.
QString Catalogue::text(int n) {
    const Entry* e = find(n);
    return e ? QString::fromUtf8(e->text) : QString();
}

// Tells a number without an entry from one whose text is empty, which the result of text() does
// not show when compared with "".
bool Catalogue::has(int n) {
    return find(n) != nullptr;
}

} // namespace trasvelo
