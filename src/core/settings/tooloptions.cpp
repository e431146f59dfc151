// SPDX-License-Identifier: MIT
#include "tooloptions.h"

namespace {

// Exclusive groups of the assembler's switches.
enum AssemblerGroup { NoGroup, SegmentOrder, FloatingPoint, Listing, LetterCase, DebugInfo };

} // namespace

// Supplies the two tools' switch tables as constant data, each built on the first call and shared
// by reference from then on. Row order matters beyond display: ToolSwitches entries are matched to
// rows by index, so inserting or moving a row shifts them all. A row with a field uses two keys,
// as "/d" keeps its tick under "d" and its text under "dtext". Rows of one group, such as "/ml",
// "/mx" and "/mu", exclude each other. Keys, switch texts and section names are decoded as Latin-1
// by the settings code and must stay plain ASCII, unlike the captions and labels.
const SwitchTable &assemblerSwitchTable()
{
    // clang-format off
    static const SwitchTable table{"TasmOptions", {
        // text  check box     caption                   field    spin       key   field key
        {"/a",  "CheckBox1",  "/a  По алфавиту",         nullptr, nullptr,   "a",  nullptr, nullptr, SegmentOrder,
         "Упорядочивание сегментов:", false},
        {"/s",  "CheckBox2",  "/s   По исходному коду",  nullptr, nullptr,   "s",  nullptr, nullptr, SegmentOrder,
         nullptr, true},
        {"/d",  "CheckBox3",  "/d",                      "Edit1", nullptr,   "d",  "dtext", nullptr, NoGroup,
         "Определение идентификатора:", false},
        {"/e",  "CheckBox4",  "/e  Эмулируемые",         nullptr, nullptr,   "e",  nullptr, nullptr, FloatingPoint,
         "Инструкции с плавающей точкой:", false},
        {"/r",  "CheckBox5",  "/r   Действительные",     nullptr, nullptr,   "r",  nullptr, nullptr, FloatingPoint,
         nullptr, true},
        {"/i",  "CheckBox11", "/i",                      "Edit2", nullptr,   "i",  "itext", nullptr, NoGroup,
         "Путь к включаемому файлу:", false},
        {"/l",  "CheckBox6",  "/l   Обычный",            nullptr, nullptr,   "l",  nullptr, nullptr, Listing,
         "Генерация файла листинга:", false},
        {"/la", "CheckBox7",  "/la  Расширенный",        nullptr, nullptr,   "la", nullptr, nullptr, Listing,
         nullptr, true},
        {"/ml", "CheckBox8",  "/ml   Все",               nullptr, nullptr,   "ml", nullptr, nullptr, LetterCase,
         "Различимость в регистре букв\n идентификаторов:", false},
        {"/mx", "CheckBox9",  "/mx  Глобальные",         nullptr, nullptr,   "mx", nullptr, nullptr, LetterCase,
         nullptr, true},
        {"/mu", "CheckBox10", "/mu  Не различаются",     nullptr, nullptr,   "mu", nullptr, nullptr, LetterCase,
         nullptr, false},
        {"/m",  "CheckBox12", "/m",                      "Edit3", "UpDown1", "m",  "mtext", nullptr, NoGroup,
         "Количество проходов:", false},
        {"/t",  "CheckBox13", "/t",                      nullptr, nullptr,   "t",  nullptr, nullptr, NoGroup,
         "Подавление сообщений\n при успешном ассемблировании:", false},
        {"/z",  "CheckBox14", "/z",                      nullptr, nullptr,   "z",  nullptr, nullptr, NoGroup,
         "Отображать вместе с ошибками \nстроки исходного кода:", false},
        {"/zi", "CheckBox15", "/zi  Полная",             nullptr, nullptr,   "zi", nullptr, nullptr, DebugInfo,
         "Информация об идентификаторах\nдля отладки:", false},
        {"/zd", "CheckBox16", "/zd Номера строк",        nullptr, nullptr,   "zd", nullptr, nullptr, DebugInfo,
         nullptr, true},
    }, "Edit4", "adparam"};
    // clang-format on
    return table;
}

// The keys here include the slash, and no row has a field or a group, so each switch is a lone
// tick. The "/t" and "/v" rows name each other's box in keyBox: with only "/t" ticked, the file
// gets "/t" off and "/v" on, and reading swaps them back. The two entries must change together. If
// "/t" alone lost its keyBox, both keys would hold CheckBox23 and the state of CheckBox22 would no
// longer be stored. CheckBox23 also stands before CheckBox22, so box numbers do not give row
// positions.
const SwitchTable &linkerSwitchTable()
{
    // clang-format off
    static const SwitchTable table{"TlinkOptions", {
        // text check box     caption field    spin     key   field key key box
        {"/3", "CheckBox17", "/3",   nullptr, nullptr, "/3", nullptr, nullptr,      0,
         "Поддержка 32-битного кода:", false},
        {"/c", "CheckBox18", "/c",   nullptr, nullptr, "/c", nullptr, nullptr,      0,
         "Различать строчные и прописные буквы\nв идентификаторах:", false},
        {"/d", "CheckBox19", "/d",   nullptr, nullptr, "/d", nullptr, nullptr,      0,
         "Предупреждать о дублировании символов\nв компонуемых библиотеках:", false},
        {"/l", "CheckBox20", "/l",   nullptr, nullptr, "/l", nullptr, nullptr,      0,
         "Создать раздел в файле карты\nс номерами строк:", false},
        {"/s", "CheckBox21", "/s",   nullptr, nullptr, "/s", nullptr, nullptr,      0,
         "Включить в файл катры дополнительную\nинформацию:", false},
        {"/t", "CheckBox23", "/t",   nullptr, nullptr, "/t", nullptr, "CheckBox22", 0,
         "Создать .com файл:", false},
        {"/v", "CheckBox22", "/v",   nullptr, nullptr, "/v", nullptr, "CheckBox23", 0,
         "Включить отладочную информацию в\nисполняемый файл:", false},
        {"/x", "CheckBox24", "/x",   nullptr, nullptr, "/x", nullptr, nullptr,      0,
         "Не создавать файл карты:", false},
    }, "Edit5", "adparam"};
    // clang-format on
    return table;
}
