// Compiled only to make the precompiled header its target shares.
