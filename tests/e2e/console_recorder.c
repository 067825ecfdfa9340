/* A Windows console program of ours that stands in for the flashing tool under Wine: it
 * prints how it was started and, when QUORLIN_STAND_IN_RECORD names a file, appends one
 * record to it, as the demo's stand-in script does:
 *   name=flash.exe
 *   argc=1
 *   arg1=00260000
 *   cwd=Z:\home\u\quorlin
 *   end
 * When QUORLIN_STAND_IN_COM names a COM port ("COM5"), it opens it at 115200 8N1, writes
 * "QUORLIN-CABLE <its first argument>\r\n" to it, and records "com=ok" (or "com=failed <error>")
 * before "end". It then waits while QUORLIN_STAND_IN_HOLD names a file that is not there yet,
 * and ends with the exit status written in that file (0 without one). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static const char* file_name(const char* path)
{
    const char* last = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            last = p + 1;
    }
    return last;
}

/* Writes the cable line to the port; 0 or the Windows error. */
static DWORD write_to_port(const char* port, const char* argument)
{
    char device[64];
    snprintf(device, sizeof device, "\\\\.\\%s", port);
    HANDLE handle = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    DCB settings = {0};
    settings.DCBlength = sizeof settings;
    DWORD error = 0;
    if (!GetCommState(handle, &settings))
        error = GetLastError();
    settings.BaudRate = CBR_115200;
    settings.ByteSize = 8;
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    if (!error && !SetCommState(handle, &settings))
        error = GetLastError();
    char line[128];
    const int length = snprintf(line, sizeof line, "QUORLIN-CABLE %s\r\n", argument);
    DWORD written = 0;
    if (!error && (!WriteFile(handle, line, (DWORD)length, &written, NULL) || written != (DWORD)length))
        error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    CloseHandle(handle);
    return error;
}

int main(int argc, char** argv)
{
    char module[MAX_PATH] = "";
    char folder[MAX_PATH] = "";
    GetModuleFileNameA(NULL, module, sizeof module);
    GetCurrentDirectoryA(sizeof folder, folder);
    const char* name = file_name(module);

    printf("Quorlin test tool: nothing is flashed.\n%s started with %d argument(s) in %s\n", name, argc - 1,
           folder);
    for (int i = 1; i < argc; ++i)
        printf("  %d: [%s]\n", i, argv[i]);
    fflush(stdout);

    const char* record = getenv("QUORLIN_STAND_IN_RECORD");
    if (record && *record) {
        FILE* out = fopen(record, "ab");
        if (out) {
            fprintf(out, "name=%s\nargc=%d\n", name, argc - 1);
            for (int i = 1; i < argc; ++i)
                fprintf(out, "arg%d=%s\n", i, argv[i]);
            fprintf(out, "cwd=%s\n", folder);
            const char* port = getenv("QUORLIN_STAND_IN_COM");
            if (port && *port) {
                const DWORD error = write_to_port(port, argc > 1 ? argv[1] : "");
                if (error)
                    fprintf(out, "com=failed %lu\n", (unsigned long)error);
                else
                    fprintf(out, "com=ok\n");
            }
            fprintf(out, "end\n");
            fclose(out);
        }
    }

    const char* hold = getenv("QUORLIN_STAND_IN_HOLD");
    if (!hold || !*hold)
        return 0;
    while (GetFileAttributesA(hold) == INVALID_FILE_ATTRIBUTES)
        Sleep(50);
    int exit_status = 0;
    FILE* released = fopen(hold, "rb");
    if (released) {
        if (fscanf(released, "%d", &exit_status) != 1)
            exit_status = 0;
        fclose(released);
    }
    return exit_status;
}
