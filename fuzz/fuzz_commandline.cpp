// SPDX-License-Identifier: MIT
// Command-line composition and argument splitting on any texts: the tool is the program, each
// ticked switch is one argument with its field, the additional parameters split as a command line
// splits, and the file name (the page's, the object file's, the program's) always arrives as one
// argument, whatever characters it holds.
#include "fuzzcheck.h"

#include "core/platform/paths.h"
#include "core/toolchain/commandline.h"

namespace {

/// Arguments that need no quoting: no blank of any kind and no double quote.
bool isPlainWord(const QString &word)
{
    if (word.isEmpty() || word.contains(QLatin1Char('"')))
        return false;
    for (const QChar c : word) {
        if (c.isSpace())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString toolPath = consumeUtf16(in, 300);
    const QString extra = consumeUtf16(in, 300);
    const QString pagePath = consumeUtf16(in, 300);
    const QString programParams = consumeUtf16(in, 300);
    const QString debuggerParams = consumeUtf16(in, 300);

    QList<ToolSwitch> switches;
    QStringList ticked;
    for (const SwitchRow &row : assemblerSwitchTable().rows) {
        ToolSwitch s;
        s.on = in.ConsumeBool();
        s.text = QLatin1String(row.text);
        if (row.field)
            s.value = consumeUtf16(in, 40);
        if (s.on)
            ticked << s.text + s.value;
        switches << s;
    }
    const QStringList extraArguments = splitParameters(extra);

    // The assembler gets the page's path or its bare name, the linker the object file's name.
    const QString source = bareName(pagePath);
    const QString objectFile = targetFileName(source, QStringLiteral("obj"));
    FUZZ_CHECK(objectFile.endsWith(QLatin1String(".obj")));
    for (const QString &fileName : {pagePath, source, objectFile}) {
        const ToolCommand c = composeToolCommand(toolPath, switches, extra, fileName);
        FUZZ_CHECK(c.program == toolPath);
        FUZZ_CHECK(c.commandLine.startsWith(toolPath));
        QStringList expected = ticked + extraArguments;
        if (!fileName.isEmpty()) {
            expected << fileName;
            FUZZ_CHECK(c.commandLine.endsWith(QLatin1Char(' ') + fileName));
        }
        FUZZ_CHECK(c.arguments == expected);
    }

    const QString program = targetFileName(source, QStringLiteral("exe"));
    const ToolCommand run = composeProgramCommand(program, programParams);
    FUZZ_CHECK(run.program == program);
    FUZZ_CHECK(run.arguments == splitParameters(programParams));

    const ToolCommand debug
        = composeDebuggerCommand(toolPath, debuggerParams, program, programParams);
    FUZZ_CHECK(debug.program == toolPath);
    FUZZ_CHECK(debug.arguments
               == splitParameters(debuggerParams) + QStringList{program}
                      + splitParameters(programParams));

    // Splitting: no argument is empty or holds an unquoted blank; plain words come back as they
    // were, and a word in double quotes stays one argument, blanks and all.
    for (const QString &argument : extraArguments)
        FUZZ_CHECK(!argument.isEmpty());
    QStringList words;
    QString joined;
    for (const QString &word : QString(extra).split(QLatin1Char(' '))) {
        if (isPlainWord(word)) {
            words << word;
            joined += QLatin1Char(' ') + word;
        }
    }
    FUZZ_CHECK(splitParameters(joined) == words);
    if (!pagePath.isEmpty() && !pagePath.contains(QLatin1Char('"'))) {
        const QString quoted = QLatin1Char('"') + pagePath + QLatin1Char('"');
        FUZZ_CHECK(splitParameters(QStringLiteral("/x ") + quoted + QStringLiteral(" /y"))
                   == (QStringList{QStringLiteral("/x"), pagePath, QStringLiteral("/y")}));
    }
    return 0;
}
