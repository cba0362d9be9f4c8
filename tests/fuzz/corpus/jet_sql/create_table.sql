CREATE TABLE tbl_Navstevy (
  id_navsteva COUNTER,
  id_pacient LONG NOT NULL,
  dat_navsteva DATETIME,
  txt_kod_diagnozy TEXT(6),
  mem_dekurz MEMO,
  cur_poplatok CURRENCY DEFAULT 0,
  bol_uzavreta BIT DEFAULT False,
  CONSTRAINT PrimaryKey PRIMARY KEY (id_navsteva),
  CONSTRAINT rel_pacient FOREIGN KEY (id_pacient) REFERENCES tbl_Pacienti (id_pacient)
);