/*
 * Routes errors to one process-wide handler; setting null restores the Continue default.
 */
#include "platform/velt_error.h"

namespace {
ErrorHandlerFn handler = nullptr;
}

void SetErrorHandler(ErrorHandlerFn fn) { handler = fn; }

ErrorAction ReportError(const VeltError& e) { return handler ? handler(e) : ErrorAction::Continue; }
