package com.tolva.nativeliveconnection.plugin;

/** The editor's natives of one schema-editor connection, as the bridge exports them. */
public final class NativeSEConnection {
    private NativeSEConnection() {}

    public static native long initializeLibrary(String pathToDriver);
    public static native void uninitializeLibrary(long apiHandle);
    public static native String getLastErrorString();
    public static native void clearLastErrorString();

    public static native long nativeSEConnection();
    public static native void release(long handle);
    public static native void connect(long handle, String connStr);
    public static native void disconnect(long handle);
    public static native long query(long handle, String query);
    public static native String getActiveSchemaMap(long handle);
    public static native void setActiveSchemaMap(long handle, String schemaMap);
    public static native void publishSchemaMap(long handle, String schemaMap);
    public static native boolean isCurrentlyConnected(long handle);
    public static native void cancel(long handle);
    public static native String getPreConnectionAdvancedProperties(long handle);
    public static native String getPostConnectionAdvancedProperties(long handle);
    public static native long[] getTableInfo(long handle);
    public static native String getFlattenedColumns(long handle, String columnDef, String[] columns,
                                                    int numToFlatten, String parent, String table);
    public static native long parseSpecialSM(long handle, String filepath);
    public static native long sample(long handle, int method, int stepCount, int rowLimit);
    public static native long sample(long handle, String[] catalogNames, String[] schemaNames, String[] tableNames,
                                     int samplingMethod, int stepCount, int rowLimit);
    public static native String upgradeSM(long handle, String schemaMap);
    public static native String getDriverName(long handle);
    public static native String getDriverSMVersion(long handle);
    public static native String getDriverVersion(long handle);
    public static native void setPreConnectionAdvancedProperties(long handle, String[] properties);
    public static native void setPostConnectionAdvancedProperties(long handle, String[] properties);
    public static native void setTableSpecificProperties(long handle, String catalog, String schema, String table,
                                                         String[] properties);
    public static native String getTerminologyForTable(long handle);
    public static native String getTerminologyForRow(long handle);
    public static native String getTerminologyForCatalog(long handle);
    public static native String getTerminologyForSchema(long handle);
    public static native String getTerminologyForColumn(long handle);
    public static native void switchToCatalog(long handle, String catalog);
    public static native int getDefaultSampleCount(long handle);
    public static native String[] getSupportedSamplingMethods(long handle);
    public static native String[] getAdditionalDriverProperties(long handle);
}
