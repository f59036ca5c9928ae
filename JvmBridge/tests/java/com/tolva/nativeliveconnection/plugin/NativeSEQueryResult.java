package com.tolva.nativeliveconnection.plugin;

/** The editor's natives of one query result. */
public final class NativeSEQueryResult {
    private NativeSEQueryResult() {}

    public static native String[] fetchRow(long resultHandle);
    public static native void close(long resultHandle);
    public static native void release(long resultHandle);
}
