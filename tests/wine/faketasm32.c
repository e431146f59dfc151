/* SPDX-License-Identifier: MIT */
/* A stand-in for TASM32 in tests, a Windows console program run through Wine.
 *
 *   FAKETASM32 [switches] source
 *
 * Switches start with / or -: /i<folder> adds a folder where include files are looked for (after
 * the current folder); the others are taken and ignored. The source is the last other argument,
 * opened by the name it was given (a Windows program reads it in the ANSI code page, so a
 * Cyrillic name reaches it in 1251 under a Russian locale) and named so in every line it prints.
 * It is read line by line; an "include NAME" line reads that file too, named in its messages by
 * the path it was opened through (an /i folder, a backslash and its name). A line holding ERROR
 * gives "**Error** <file>(<line>) Fake error in this line", one holding WARNING a warning, in
 * TASM's format, and the summary follows. Without errors it writes <base>.obj (FAKEOBJ) in the
 * current folder; after errors it deletes an old one and exits with 1. A line "; exit N" chooses
 * the exit code, "; hang" prints "hanging" and waits until it is killed, "; record" writes each
 * argument on a line of RECORD.TXT in the current folder, as the program got it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#define MAX_FOLDERS 8
#define LINE_SIZE 512

static const char *folders[MAX_FOLDERS];
static int folderCount;
static int errors, warnings, exitCode = -1, hang, record;

static FILE *openInclude(const char *name, char *openedAs, size_t size)
{
    FILE *file = fopen(name, "rb");
    if (file) {
        snprintf(openedAs, size, "%s", name);
        return file;
    }
    for (int i = 0; i < folderCount; ++i) {
        const char *folder = folders[i];
        const size_t length = strlen(folder);
        const char *separator = length && (folder[length - 1] == '\\' || folder[length - 1] == '/')
                                    ? ""
                                    : "\\";
        snprintf(openedAs, size, "%s%s%s", folder, separator, name);
        file = fopen(openedAs, "rb");
        if (file)
            return file;
    }
    return NULL;
}

static void readSource(FILE *file, const char *name)
{
    char line[LINE_SIZE];
    int number = 0;
    while (fgets(line, sizeof line, file)) {
        ++number;
        line[strcspn(line, "\r\n")] = '\0';
        if (_strnicmp(line, "include ", 8) == 0) {
            char opened[MAX_PATH * 2];
            FILE *include = openInclude(line + 8, opened, sizeof opened);
            if (!include) {
                printf("**Fatal** %s(%d) Can't locate file: %s\n", name, number, line + 8);
                ++errors;
                continue;
            }
            readSource(include, opened);
            fclose(include);
            continue;
        }
        if (strstr(line, "ERROR")) {
            printf("**Error** %s(%d) Fake error in this line\n", name, number);
            ++errors;
        }
        if (strstr(line, "WARNING")) {
            printf("*Warning* %s(%d) Fake warning in this line\n", name, number);
            ++warnings;
        }
        if (strncmp(line, "; exit ", 7) == 0)
            exitCode = atoi(line + 7);
        if (strcmp(line, "; hang") == 0)
            hang = 1;
        if (strcmp(line, "; record") == 0)
            record = 1;
    }
}

int main(int argc, char **argv)
{
    const char *source = NULL;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (argument[0] == '/' || argument[0] == '-') {
            if ((argument[1] == 'i' || argument[1] == 'I') && argument[2]
                && folderCount < MAX_FOLDERS)
                folders[folderCount++] = argument + 2;
            continue;
        }
        source = argument;
    }
    printf("Fake Turbo Assembler  Version 5.0 for Win32\n\n");
    if (!source) {
        printf("Syntax:  TASM [options] source [,object] [,listing] [,xref]\n");
        return 2;
    }
    printf("Assembling file:   %s\n", source);
    FILE *file = fopen(source, "rb");
    if (!file) {
        printf("**Fatal** Command line: Can't locate file: %s\n", source);
        return 2;
    }
    readSource(file, source);
    fclose(file);

    if (record) {
        FILE *out = fopen("RECORD.TXT", "wb");
        for (int i = 1; out && i < argc; ++i)
            fprintf(out, "%s\n", argv[i]);
        if (out)
            fclose(out);
    }
    if (hang) {
        printf("hanging\n");
        fflush(stdout);
        Sleep(INFINITE);
    }

    if (errors)
        printf("Error messages:    %d\n", errors);
    else
        printf("Error messages:    None\n");
    if (warnings)
        printf("Warning messages:  %d\n", warnings);
    else
        printf("Warning messages:  None\n");
    printf("Passes:            1\n");

    /* The object file is named after the source's base name, in the current folder. */
    char object[MAX_PATH * 2];
    const char *base = source;
    for (const char *p = source; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            base = p + 1;
    }
    snprintf(object, sizeof object, "%s", base);
    char *dot = strrchr(object, '.');
    if (dot)
        *dot = '\0';
    strncat(object, ".obj", sizeof object - strlen(object) - 1);
    if (errors) {
        remove(object);
    } else {
        FILE *out = fopen(object, "wb");
        if (out) {
            fputs("FAKEOBJ\r\n", out);
            fclose(out);
        }
    }
    fflush(stdout);
    if (exitCode >= 0)
        return exitCode;
    return errors ? 1 : 0;
}
