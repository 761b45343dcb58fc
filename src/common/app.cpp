/*
 * Gives the one App, a function-local static built at the first call to theApp().
 */
#include "app.h"

App &theApp()
{
    static App instance;
    return instance;
}
