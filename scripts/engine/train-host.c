/* Runs the instrumented engine DLL over the training jobs of the
 * profile-guided build (see build-engine.sh), the way the application runs
 * it: one interpreter instance per job, pdfwrite, the application's fixed
 * switches. Unloading the DLL at the end writes the profile.
 *
 *   train-host DLL OUTPUT-FOLDER JOB.ps...
 *
 * Exits non-zero when the DLL cannot be used or a job fails, so that a
 * broken instrumented build never goes unnoticed.
 */
#include <windows.h>

#include <stdio.h>

typedef int(WINAPI *NewInstanceProc)(void **instance, void *caller);
typedef void(WINAPI *DeleteInstanceProc)(void *instance);
typedef int(WINAPI *InitWithArgsProc)(void *instance, int argc, char **argv);
typedef int(WINAPI *ExitProc)(void *instance);

static int Fail(const char *what, const char *detail)
{
    fprintf(stderr, "train-host: %s %s\n", what, detail);
    return 1;
}

int main(int argc, char **argv)
{
    HMODULE dll;
    NewInstanceProc new_instance;
    DeleteInstanceProc delete_instance;
    InitWithArgsProc init_with_args;
    ExitProc exit_instance;
    int failed = 0;
    int i;

    if (argc < 4) {
        fprintf(stderr, "usage: train-host DLL OUTPUT-FOLDER JOB.ps...\n");
        return 2;
    }
    dll = LoadLibraryA(argv[1]);
    if (!dll) return Fail("cannot load", argv[1]);
    new_instance = (NewInstanceProc)(void (*)(void))GetProcAddress(dll, "gsapi_new_instance");
    delete_instance =
        (DeleteInstanceProc)(void (*)(void))GetProcAddress(dll, "gsapi_delete_instance");
    init_with_args =
        (InitWithArgsProc)(void (*)(void))GetProcAddress(dll, "gsapi_init_with_args");
    exit_instance = (ExitProc)(void (*)(void))GetProcAddress(dll, "gsapi_exit");
    if (!new_instance || !delete_instance || !init_with_args || !exit_instance)
        return Fail("missing entry points in", argv[1]);

    for (i = 3; i < argc; ++i) {
        char output[MAX_PATH + 32];
        char *args[] = {"gs", "-dBATCH", "-dSAFER", "-DNOPAUSE", "-q", "-sDEVICE=pdfwrite",
                        output, "-c", ".setpdfwrite", "-f", argv[i]};
        void *instance = NULL;
        int code;

        snprintf(output, sizeof output, "-sOutputFile=%s\\train-%d.pdf", argv[2], i - 2);
        if (new_instance(&instance, NULL) < 0) return Fail("no instance for", argv[i]);
        code = init_with_args(instance, (int)(sizeof args / sizeof args[0]), args);
        if (exit_instance(instance) != 0 && code == 0) code = -1;
        delete_instance(instance);
        if (code != 0 && code != -101) {
            fprintf(stderr, "train-host: %s failed (%d)\n", argv[i], code);
            failed = 1;
        }
    }
    FreeLibrary(dll);
    return failed;
}
