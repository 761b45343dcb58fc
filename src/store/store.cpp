// Record store: see fiche.h once it lands.
