// A platform plugin's description and nothing else, for the start's look at the plugins Qt has:
// it answers to the platform "wayland-quellora-essai", which no real plugin does. It is never
// loaded: the look reads the description the build writes into the file.
#include <QObject>

class PluginEssai : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "pluginessai.json")
};

#include "pluginessai.moc"
