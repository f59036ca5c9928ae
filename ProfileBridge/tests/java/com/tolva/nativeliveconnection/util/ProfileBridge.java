package com.tolva.nativeliveconnection.util;

/** The editor's natives of the installer bridge, as libProfileBridge exports them. */
public final class ProfileBridge {
    private ProfileBridge() {}

    public static native void initializeNativeLibrary(String dmLibPath, String odbcInstPath);
    public static native void uninitializeNativeLibrary();
    public static native String[] listSystemDataSources();
    public static native String[] listUserDataSources();
    public static native String generateConnectionStringFromDsn(String dsn, boolean isSystemDsn);
    public static native String nativeConvertDriverNameToPath(String driverPathOrName);
    public static native boolean nativeTestLoadingDriver(String driverPathOrName);
}
