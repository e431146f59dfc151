// SPDX-License-Identifier: MIT
#include "asmkeywords.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

/// One row of the keyword table: a class, the roles its words play, and its words.
struct KeywordRow
{
    // Used as a bit number: KeywordMap shifts 1 by it to get the bit for KeywordInfo::classes, so
    // its values must stay below the width of unsigned.
    SyntaxClass kind;
    // ORed into KeywordInfo::roles, so a word carries the roles of all the rows it stands in.
    unsigned roles;
    // Words in capitals, separated by spaces. find() raises only the word it is asked for, so a
    // lowercase entry here would never match. Adjacent string literals are joined with nothing
    // between them, so each one but the last must end in a space, or two words would merge into
    // one.
    const char *words;
};

// The words TASM knows, in both its modes, one row per class and role. A word may stand in more
// than one row; its classes and roles then add up.
const KeywordRow KeywordTable[] = {
    // 8086 and 8088.
    {SyntaxClass::Instruction,
     NoRole,
     "AAA AAD AAM AAS ADC ADD AND CALL CBW CLC CLD CLI CMC CMP CMPS CMPSB CMPSW CWD DAA DAS DEC "
     "DIV ESC HLT IDIV IMUL IN INC INT INTO IRET JA JAE JB JBE JC JCXZ JE JG JGE JL JLE JMP JNA "
     "JNAE JNB JNBE JNC JNE JNG JNGE JNL JNLE JNO JNP JNS JNZ JO JP JPE JPO JS JZ LAHF LDS LEA LES "
     "LODS LODSB LODSW LOOP LOOPE LOOPNE LOOPNZ LOOPZ MOV MOVS MOVSB MOVSW MUL NEG NOP NOT OR OUT "
     "POP POPF PUSH PUSHF RCL RCR RET RETF RETN ROL ROR SAHF SAL SAR SBB SCAS SCASB SCASW SHL SHR "
     "STC STD STI STOS STOSB STOSW SUB TEST WAIT XCHG XLAT XLATB XOR"},
    {SyntaxClass::Instruction, Prefix, "LOCK REP REPE REPNE REPNZ REPZ"},
    // 80186 and 80286.
    {SyntaxClass::Instruction,
     NoRole,
     "BOUND ENTER INS INSB INSW LEAVE OUTS OUTSB OUTSW POPA PUSHA "
     "ARPL CLTS LAR LGDT LIDT LLDT LMSW LSL LTR SGDT SIDT SLDT SMSW STR VERR VERW"},
    // 80386, with TASM's sized forms.
    {SyntaxClass::Instruction,
     NoRole,
     "BSF BSR BT BTC BTR BTS CDQ CMPSD CWDE INSD IRETD IRETW JECXZ LFS LGS LSS LODSD LOOPD "
     "LOOPDE LOOPDNE LOOPDNZ LOOPDZ LOOPW LOOPWE LOOPWNE LOOPWNZ LOOPWZ MOVSD MOVSX MOVZX OUTSD "
     "POPAD POPAW POPFD POPFW PUSHAD PUSHAW PUSHFD PUSHFW SCASD SETA SETAE SETB SETBE SETC SETE "
     "SETG SETGE SETL SETLE SETNA SETNAE SETNB SETNBE SETNC SETNE SETNG SETNGE SETNL SETNLE SETNO "
     "SETNP SETNS SETNZ SETO SETP SETPE SETPO SETS SETZ SHLD SHRD STOSD"},
    // The few of the 80486 that TASM's P486 allows.
    {SyntaxClass::Instruction, NoRole, "BSWAP CMPXCHG INVD INVLPG WBINVD XADD"},
    // 8087, 80287 and 80387.
    {SyntaxClass::Instruction,
     NoRole,
     "F2XM1 FABS FADD FADDP FBLD FBSTP FCHS FCLEX FCOM FCOMP FCOMPP FCOS FDECSTP FDISI FDIV FDIVP "
     "FDIVR FDIVRP FENI FFREE FIADD FICOM FICOMP FIDIV FIDIVR FILD FIMUL FINCSTP FINIT FIST FISTP "
     "FISUB FISUBR FLD FLD1 FLDCW FLDENV FLDL2E FLDL2T FLDLG2 FLDLN2 FLDPI FLDZ FMUL FMULP FNCLEX "
     "FNDISI FNENI FNINIT FNOP FNSAVE FNSTCW FNSTENV FNSTSW FPATAN FPREM FPREM1 FPTAN FRNDINT "
     "FRSTOR FSAVE FSCALE FSETPM FSIN FSINCOS FSQRT FST FSTCW FSTENV FSTP FSTSW FSUB FSUBP FSUBR "
     "FSUBRP FTST FUCOM FUCOMP FUCOMPP FWAIT FXAM FXCH FXTRACT FYL2X FYL2XP1"},

    {SyntaxClass::Register,
     NoRole,
     "AL AH AX EAX BL BH BX EBX CL CH CX ECX DL DH DX EDX SI ESI DI EDI BP EBP SP ESP "
     "CS DS ES SS FS GS CR0 CR2 CR3 DR0 DR1 DR2 DR3 DR6 DR7 TR3 TR4 TR5 TR6 TR7 ST"},

    // Directives of both modes.
    {SyntaxClass::Directive,
     NoRole,
     "ALIGN ARG ASSUME CODESEG COMM CONST DATASEG DISPLAY DOSSEG ELSE ELSEIF ELSEIF1 ELSEIF2 "
     "ELSEIFB ELSEIFDEF ELSEIFDIF ELSEIFDIFI ELSEIFE ELSEIFIDN ELSEIFIDNI ELSEIFNB ELSEIFNDEF EMUL "
     "END ENDIF ENDM ERR ERRIF ERRIF1 ERRIF2 ERRIFB ERRIFDEF ERRIFDIF ERRIFDIFI ERRIFE ERRIFIDN "
     "ERRIFIDNI ERRIFNB ERRIFNDEF EVEN EVENDATA EXITCODE EXITM EXTERN EXTRN FARDATA GLOBAL IF IF1 "
     "IF2 IFB IFDEF IFDIF IFDIFI IFE IFIDN IFIDNI IFNB IFNDEF INCLUDE INCLUDELIB IRP IRPC JUMPS "
     "LOCAL LOCALS MASM51 MODEL MULTERRS NAME NOEMUL NOJUMPS NOLOCALS NOMASM51 NOMULTERRS NOSMART "
     "NOWARN ORG P186 P286 P286N P286P P287 P386 P386N P386P P387 P486 P486N P8086 P8087 PAGE "
     "PNO87 PUBLIC PUBLICDLL PURGE QUIRKS RADIX REPT RETURNS SMART STACK STARTUPCODE SUBTTL "
     "TBLPTR TITLE UDATASEG UFARDATA USES VERSION WARN WHILE "
     "%BIN %CONDS %CREF %CREFALL %CREFREF %CREFUREF %CTLS %DEPTH %INCL %LINUM %LIST %MACS "
     "%NEWPAGE %NOCONDS %NOCREF %NOCTLS %NOINCL %NOLIST %NOMACS %NOSYMS %NOTRUNC %OUT %PAGESIZE "
     "%PCNT %POPLCTL %PUSHLCTL %SUBTTL %SYMS %TABSIZE %TEXT %TITLE %TRUNC "
     "@CODE @CODESIZE @CPU @CURSEG @DATA @DATASIZE @FARDATA @FARDATA? @FILENAME @MODEL @STACK "
     "@STARTUP @WORDSIZE ??DATE ??FILENAME ??TIME ??VERSION"},
    {SyntaxClass::Directive, SwitchesToIdeal, "IDEAL"},
    {SyntaxClass::Directive, SwitchesToMasm, "MASM"},
    {SyntaxClass::Directive, OpensCommentBlock, "COMMENT"},
    {SyntaxClass::Directive,
     NamesTheWordBefore,
     "DB DW DD DF DP DQ DT EQU CATSTR INSTR SIZESTR SUBSTR"},
    {SyntaxClass::Directive,
     NamesItsSubject,
     "ENDP ENDS ENUM GROUP LABEL MACRO PROC RECORD SEGMENT STRUC STRUCT TABLE TYPEDEF UNION"},
    {SyntaxClass::Directive,
     MasmModeOnly,
     ".186 .286 .286C .286P .287 .386 .386C .386P .387 .486 .486C .486P .487 .8086 .8087 .ALPHA "
     ".CODE .CONST .CREF .DATA .DATA? .ERR .ERR1 .ERR2 .ERRB .ERRDEF .ERRDIF .ERRDIFI .ERRE "
     ".ERRIDN .ERRIDNI .ERRNB .ERRNDEF .ERRNZ .EXIT .FARDATA .FARDATA? .LALL .LFCOND .LIST "
     ".MODEL .NO87 .RADIX .SALL .SEQ .SFCOND .STACK .STARTUP .TFCOND .XALL .XCREF .XLIST"},

    // Operators, type and distance words, and the attributes of models and segments.
    {SyntaxClass::Operator,
     NoRole,
     "AND OR XOR NOT SHL SHR MOD EQ NE LT LE GT GE OFFSET PTR SEG TYPE .TYPE SYMTYPE SIZE LENGTH "
     "WIDTH MASK THIS HIGH LOW HIGHWORD LOWWORD DUP SHORT NEAR FAR BYTE WORD DWORD FWORD PWORD "
     "QWORD TBYTE LARGE SMALL UNKNOWN NOTHING DATAPTR CODEPTR NEAR16 NEAR32 FAR16 FAR32 ? $ "
     "TINY MEDIUM COMPACT HUGE TCHUGE FLAT TPASCAL NEARSTACK FARSTACK PASCAL BASIC FORTRAN PROLOG "
     "CPP SYSCALL STDCALL NOLANGUAGE USE16 USE32 PARA PAGE PUBLIC STACK COMMON MEMORY PRIVATE AT"},
};

/// The longest word of the table, so that longer words are known not to be keywords.
constexpr qsizetype LongestKeyword = 16;

// Maps a word to its classes and roles; filled from KeywordTable by the constructor and only read
// afterwards. The keys are views into m_storage, not strings of their own, which lets find() look
// up a buffer on the stack without allocating. A copy of the object would have keys that still
// point into the original's m_storage.
class KeywordMap
{
public:
    // Works in two passes: the first splits each row at its spaces and notes where every word lies
    // and which row it came from; the second turns these places into keys and merges the classes
    // and roles.
    KeywordMap()
    {
        // Every word in capitals in one string, then views into it: the string is complete
        // before the first view is taken, so that none points into storage that moved.
        std::vector<std::pair<std::size_t, std::size_t>> places;
        // Runs parallel to places: rows[i] is the row of the word at places[i].
        std::vector<const KeywordRow *> rows;
        for (const KeywordRow &row : KeywordTable) {
            const std::string_view words(row.words);
            std::size_t at = 0;
            while (at < words.size()) {
                // After the last word find() gives npos, which min turns into the row's length.
                // For "LOCK REP" the ends are 4 and 8, and at becomes 5, then 9, which stops the
                // loop.
                const std::size_t end = std::min(words.find(' ', at), words.size());
                // A double or trailing space gives an empty piece, which must not become a key.
                if (end > at) {
                    // Start and length within m_storage, where words stand without separators: AAA
                    // is at 0 with length 3, AAD at 3.
                    places.emplace_back(m_storage.size(), end - at);
                    rows.push_back(&row);
                    for (std::size_t i = at; i < end; ++i)
                        m_storage.push_back(char16_t(words[i]));
                }
                at = end + 1;
            }
        }
        const std::u16string_view all(m_storage);
        for (std::size_t i = 0; i < places.size(); ++i) {
            // The first use of a word creates an empty entry, and a later one returns that same
            // entry. AND, listed among both the instructions and the operators, so ends with both
            // class bits set.
            KeywordInfo &info = m_words[all.substr(places[i].first, places[i].second)];
            info.classes |= 1u << unsigned(rows[i]->kind);
            info.roles |= rows[i]->roles;
        }
    }

    // Matches a whole word in any letter case: mov, Mov and MOV give the same entry. A word that
    // is no keyword gives an empty KeywordInfo, not an error.
    KeywordInfo find(QStringView word) const
    {
        // Also keeps the loop below within upper. A table word of more than LongestKeyword
        // characters would be stored but never found, so the constant must grow with the table.
        if (word.isEmpty() || word.size() > LongestKeyword)
            return {};
        char16_t upper[LongestKeyword];
        for (qsizetype i = 0; i < word.size(); ++i) {
            const char16_t c = word[i].unicode();
            // Only ASCII letters are folded: TASM's words are ASCII, a Cyrillic name is none.
            if (c > 0x7f)
                return {};
            // Digits and signs stay as they are, since words such as .386 and @CODE contain them.
            // For 'm', 0x6D - 0x61 + 0x41 gives 0x4D, 'M'.
            upper[i] = (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
        }
        // The length is passed because upper has no terminator and is not filled past the word.
        const auto it = m_words.find(std::u16string_view(upper, std::size_t(word.size())));
        return it == m_words.end() ? KeywordInfo() : it->second;
    }

private:
    // Owns the characters of every key in m_words, so it must not change once the constructor has
    // taken its views.
    std::u16string m_storage;
    // Views are hashed and compared by their characters, not their address, so one into find()'s
    // buffer matches a key in m_storage.
    std::unordered_map<std::u16string_view, KeywordInfo> m_words;
};

} // namespace

KeywordInfo asmKeyword(QStringView word)
{
    // Built on the first call, by one thread even if several arrive together; later calls only
    // read it and need no lock.
    static const KeywordMap map;
    return map.find(word);
}
