/* The DLL that the probe driver imports; it lies only beside that driver. */
__declspec(dllexport) int probe_dependency_value(void)
{
    return 47;
}
