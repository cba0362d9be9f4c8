-- The code lists a site shares on its database server, in the structure of the new version:
-- shipped rows (bol_readonly true in the calendar) with older texts, and the users' own, among
-- them a day off on a shipped holiday. For a PostgreSQL database owned by the user that runs it.
CREATE TABLE tbl_kalendar (dat_datum timestamp PRIMARY KEY, txt_popis varchar(60), bol_sviatok boolean,
  bol_readonly boolean);
INSERT INTO tbl_kalendar VALUES
  ('2024-12-24', 'Štedrý deň', true, true),
  ('2025-01-01', 'Deň vzniku SR', true, true),
  ('2026-07-20', 'Dovolenka ambulancie', false, false),
  ('2026-12-24', 'Ambulancia zatvorená', false, false);
CREATE TABLE tbl_diagnozy (txt_kod_diagnozy varchar(6) PRIMARY KEY, txt_nazov varchar(200),
  bol_platna boolean DEFAULT true);
INSERT INTO tbl_diagnozy VALUES ('I10', 'Esenciálna hypertenzia', true), ('Z99.9', 'Vlastná diagnóza', true);
CREATE TABLE tbl_vyrazstdtexty (id_vyraz integer PRIMARY KEY, txt_skupina varchar(30), txt_vyraz varchar(255));
INSERT INTO tbl_vyrazstdtexty VALUES (1, 'Anamnéza', 'Subj.: bez ťažkostí.'), (20, 'Vlastné', 'vlastný výraz');
CREATE TABLE tbl_standartnetexty (id_std_text integer PRIMARY KEY, txt_nazov varchar(100),
  txt_umiestnenie varchar(50), mem_std_text text, bol_header boolean DEFAULT false,
  bol_dekurz boolean DEFAULT false, bol_z_header boolean DEFAULT false, bol_z_dekurz boolean DEFAULT false,
  bol_recept boolean DEFAULT false, bol_vykon boolean DEFAULT false, bol_obj boolean DEFAULT false,
  bol_vp boolean DEFAULT false, bol_pn boolean DEFAULT false, bol_lab boolean DEFAULT false,
  bol_ak boolean DEFAULT false);
INSERT INTO tbl_standartnetexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, bol_dekurz)
  VALUES (1, 'Hlavička dekurzu', 'Dekurz', 'Ambulancia MUDr. Novákovej', true, true),
  (40, 'Môj záver', 'Dekurz', 'Kontrola podľa potreby.', false, true);
