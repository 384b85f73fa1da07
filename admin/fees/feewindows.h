#pragma once

class WindowRegistry;

// The school fees: fee catalogue and tariffs.
void registerFeeWindows(WindowRegistry& registry);
