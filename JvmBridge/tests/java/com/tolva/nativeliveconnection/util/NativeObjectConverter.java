package com.tolva.nativeliveconnection.util;

/** The editor's readers of the driver's sample-result and table-info records. */
public final class NativeObjectConverter {
    private NativeObjectConverter() {}

    public static native String getSchemaMap(long sampleResultHandle);
    public static native String[] getTableErrors(long sampleResultHandle);
    public static native String getErrorMessage(long sampleResultHandle);
    public static native String getTableName(long tableInfoHandle);
    public static native String getSchemaName(long tableInfoHandle);
    public static native String getCatalogName(long tableInfoHandle);
    public static native void releaseTableInfo(long tableInfoHandle);
    public static native void releaseSampleResult(long sampleResultHandle);
}
