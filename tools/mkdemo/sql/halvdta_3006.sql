-- Šablóna HalvDta.mdb vo verzii 3.0.0.6. Oproti 3.0.0.4: pacienti majú e-mail a súhlas so
-- spracovaním údajov, návštevy typ (nová tabuľka typov návštev), výkony doplatok; história
-- dávok zmizla (dávky eviduje komunikátor).

CREATE TABLE tbl_Kalendar (
  dat_datum DATETIME NOT NULL,
  txt_popis TEXT(60),
  bol_sviatok BIT,
  bol_readonly BIT,
  CONSTRAINT PrimaryKey PRIMARY KEY (dat_datum)
);

CREATE TABLE tbl_diagnozy (
  txt_kod_diagnozy TEXT(6) NOT NULL,
  txt_nazov TEXT(200),
  bol_platna BIT DEFAULT True,
  CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_diagnozy)
);

CREATE TABLE tbl_vyrazstdtexty (
  id_vyraz LONG NOT NULL,
  txt_skupina TEXT(30),
  txt_vyraz TEXT(255),
  CONSTRAINT PrimaryKey PRIMARY KEY (id_vyraz)
);

CREATE TABLE tbl_StandartneTexty (
  id_std_text LONG NOT NULL,
  txt_nazov TEXT(100),
  txt_umiestnenie TEXT(50),
  mem_std_text MEMO,
  bol_header BIT DEFAULT False,
  bol_dekurz BIT DEFAULT False,
  bol_Z_header BIT DEFAULT False,
  bol_Z_dekurz BIT DEFAULT False,
  bol_recept BIT DEFAULT False,
  bol_vykon BIT DEFAULT False,
  bol_obj BIT DEFAULT False,
  bol_vp BIT DEFAULT False,
  bol_pn BIT DEFAULT False,
  bol_lab BIT DEFAULT False,
  bol_ak BIT DEFAULT False,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_std_text)
);

CREATE TABLE tbl_Poistovne (
  txt_kod_poistovne TEXT(2) NOT NULL,
  txt_nazov TEXT(60),
  txt_skratka TEXT(10),
  CONSTRAINT PrimaryKey PRIMARY KEY (txt_kod_poistovne)
);

CREATE TABLE tbl_TypyNavstev (
  int_typ_navstevy SHORT NOT NULL,
  txt_nazov TEXT(40),
  CONSTRAINT PrimaryKey PRIMARY KEY (int_typ_navstevy)
);

CREATE TABLE tbl_Pacienti (
  id_pacient COUNTER,
  txt_kod_poistovne TEXT(2),
  txt_priezvisko TEXT(40) NOT NULL,
  txt_meno TEXT(30),
  txt_rodne_cislo TEXT(11),
  dat_narodenia DATETIME,
  txt_ulica TEXT(60),
  txt_obec TEXT(40),
  txt_psc TEXT(6),
  txt_telefon TEXT(20),
  mem_poznamka MEMO,
  txt_email TEXT(80) DEFAULT "",
  bol_suhlas_gdpr BIT DEFAULT False,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_pacient),
  CONSTRAINT rel_poistovna FOREIGN KEY (txt_kod_poistovne) REFERENCES tbl_Poistovne (txt_kod_poistovne)
);
CREATE INDEX ix_priezvisko ON tbl_Pacienti (txt_priezvisko, txt_meno);

CREATE TABLE tbl_Navstevy (
  id_navsteva COUNTER,
  id_pacient LONG NOT NULL,
  dat_navsteva DATETIME,
  txt_kod_diagnozy TEXT(6),
  mem_dekurz MEMO,
  cur_poplatok CURRENCY DEFAULT 0,
  bol_uzavreta BIT DEFAULT False,
  int_typ_navstevy SHORT DEFAULT 1,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_navsteva),
  CONSTRAINT rel_pacient FOREIGN KEY (id_pacient) REFERENCES tbl_Pacienti (id_pacient),
  CONSTRAINT rel_typ FOREIGN KEY (int_typ_navstevy) REFERENCES tbl_TypyNavstev (int_typ_navstevy)
);
CREATE INDEX ix_datum ON tbl_Navstevy (dat_navsteva);

CREATE TABLE tbl_Vykony (
  id_vykon COUNTER,
  id_navsteva LONG NOT NULL,
  txt_kod_vykonu TEXT(8),
  int_pocet SHORT DEFAULT 1,
  lng_body LONG,
  dbl_cena_bodu DOUBLE,
  cur_doplatok CURRENCY DEFAULT 0,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_vykon),
  CONSTRAINT rel_navsteva FOREIGN KEY (id_navsteva) REFERENCES tbl_Navstevy (id_navsteva)
);

INSERT INTO tbl_TypyNavstev VALUES (1, "Vyšetrenie");
INSERT INTO tbl_TypyNavstev VALUES (2, "Kontrola");
INSERT INTO tbl_TypyNavstev VALUES (3, "Preventívna prehliadka");
INSERT INTO tbl_TypyNavstev VALUES (4, "Očkovanie");
