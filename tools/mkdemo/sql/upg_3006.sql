-- Upg.mdb verzie 3.0.0.6: údaje o vydaní upgradu. Upgrade ju otvára pri prenose štruktúr.

CREATE TABLE tbl_Upgrade (
  txt_verzia TEXT(20) NOT NULL,
  dat_vydania DATETIME,
  txt_popis TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (txt_verzia)
);

INSERT INTO tbl_Upgrade VALUES ("3.0.0.6", #2026-12-15#, "Typ návštevy, e-mail a súhlas pacienta, doplatky k výkonom, kalendár 2025 až 2027");
