// Spanish texts of the start view.
import type { BlockTexts, SceneTexts } from './start_model';

const block = (chip: string, headline: string, sub: string): BlockTexts => ({ chip, headline, sub });

const baseEs: Record<string, BlockTexts> = {
  akten: block('Casos', 'Cree un caso. Así Kestravane sabe de quién protege los datos.', 'Cada caso tiene sus propios nombres sustitutos: la misma persona conserva un nombre en todo el caso y otro distinto fuera de él.'),
  dokumente: block('Documentos', 'Añada carpetas y documentos. Cada dato recibe su fuente.', 'Kestravane lee PDF, archivos Word, tablas y escaneos y remite en sus respuestas a la página y al párrafo.'),
  skills: block('Skills', 'Pasos de trabajo preparados en el campo de entrada. Escriba «/s» para las tareas más frecuentes.', 'Revisión, resumen o borrador — con instrucciones probadas, sin redactarlas cada vez.'),
  pruefen: block('Revisar', 'Nada sale del dispositivo sin su aprobación. Primero la vista previa, luego el envío.', 'La vista previa muestra cada sustitución. Un clic corrige lo que la detección pasó por alto o encontró de más.'),
  wissen: block('Conocimiento de la empresa', 'Conocimiento que va más allá de un caso. Guardado una vez, disponible en todos.', 'Cláusulas estándar, plazos y contactos se añaden a cada solicitud si lo desea — seudonimizados.'),
  export: block('Exportar', 'Exporte. Word o PDF, con su propio membrete.', 'El membrete se añade en el dispositivo; la IA nunca lo ve.'),
};

export const startEs: Record<string, Record<string, BlockTexts>> = {
  base: baseEs,
  lawyer: {
    ...baseEs,
    akten: block('Expedientes', 'Abra un expediente. Así Kestravane sabe a qué clientes protege.', 'Clientes, partes contrarias y testigos conservan los mismos nombres sustitutos en todo el expediente.'),
    dokumente: block('Documentos', 'Añada escritos y anexos. Cada dato recibe su fuente.', 'Demanda, contrato, correspondencia: las respuestas remiten a la hoja y al párrafo del expediente.'),
    pruefen: block('Revisar', 'Nada sale del despacho sin su aprobación. Primero la vista previa, luego el envío.', 'Nombres, números de expediente y datos bancarios se sustituyen antes de que una frase salga del dispositivo.'),
    export: block('Exportar', 'Exporte. Escritos en Word o PDF, con el membrete del despacho.', 'El membrete se añade localmente; ningún dato del despacho va a la IA.'),
  },
  health: {
    ...baseEs,
    akten: block('Casos', 'Cree un caso. Así Kestravane sabe qué datos de pacientes protege.', 'Pacientes, familiares y profesionales conservan los mismos nombres sustitutos en todo el caso.'),
    dokumente: block('Documentos', 'Añada informes y cartas médicas. Cada dato recibe su fuente.', 'Las respuestas remiten a la página y la sección del informe — comprobables en lugar de supuestas.'),
    pruefen: block('Revisar', 'Nada sale de la consulta sin su aprobación. Primero la vista previa, luego el envío.', 'Nombres, fechas de nacimiento y números de asegurado se sustituyen; los datos de salud se marcan aparte.'),
    export: block('Exportar', 'Exporte. Carta médica en Word o PDF, con el membrete de la consulta.', 'El membrete se añade localmente; la IA no ve datos de la consulta.'),
  },
  banking: {
    ...baseEs,
    akten: block('Casos', 'Cree un caso. Así Kestravane sabe qué datos de clientes protege.', 'Clientes, avalistas y cuentas conservan los mismos sustitutos en todo el caso.'),
    dokumente: block('Documentos', 'Añada expedientes de crédito y extractos. Cada dato recibe su fuente.', 'Las respuestas remiten a la página y la línea del documento — para una documentación a prueba de auditoría.'),
    pruefen: block('Revisar', 'Nada sale de la entidad sin su aprobación. Primero la vista previa, luego el envío.', 'IBAN, números de cuenta y nombres se sustituyen; las cifras de negocio se marcan aparte.'),
    export: block('Exportar', 'Exporte. Word o PDF, con el membrete de la entidad.', 'El membrete se añade localmente; la IA nunca lo ve.'),
  },
  steuerberater: {
    ...baseEs,
    akten: block('Mandatos', 'Abra un mandato. Así Kestravane sabe de quién protege los datos.', 'Clientes, números fiscales y partes conservan los mismos sustitutos en todo el mandato.'),
    dokumente: block('Justificantes', 'Añada justificantes y liquidaciones. Cada dato recibe su fuente.', 'También exportaciones DATEV y tablas: las respuestas remiten al justificante, la página y la línea.'),
    pruefen: block('Revisar', 'Nada sale del despacho sin su aprobación. Primero la vista previa, luego el envío.', 'NIF, IBAN y nombres se sustituyen antes de que una frase salga del dispositivo.'),
    export: block('Exportar', 'Exporte. Word o PDF, con el membrete del despacho.', 'El membrete se añade localmente; la IA no ve datos del despacho.'),
  },
  personal: {
    ...baseEs,
    akten: block('Casos', 'Cree un caso de personal. Así Kestravane sabe de quién protege los datos.', 'Empleados, candidatos y responsables conservan los mismos nombres sustitutos en todo el asunto.'),
    dokumente: block('Documentos', 'Añada certificados, contratos y notas. Cada dato recibe su fuente.', 'Las respuestas remiten a la página y el párrafo del expediente de personal.'),
    pruefen: block('Revisar', 'Nada sale de RR. HH. sin su aprobación. Primero la vista previa, luego el envío.', 'Nombres, números de personal y datos de salud se sustituyen o se marcan aparte.'),
    export: block('Exportar', 'Exporte. Word o PDF, con el membrete de la empresa.', 'El membrete se añade localmente; la IA nunca lo ve.'),
  },
};

const baseScenesEs: SceneTexts = {
  pruefen: { lead: 'Conteste hoy a', real1: 'María Keller', fake1: 'Sandra Vogt', mid: 'sobre el expediente', real2: '4 C 118/25', fake2: '7 C 903/21', tail: 'por favor.', foot: 'Esto es lo que ve la IA. Los datos reales se quedan en este dispositivo.' },
  dokumente: { doc1: 'Escrito.pdf', doc2: 'Anexo.pdf', doc3: 'Nota.pdf', cite: 'p. 4', foot: 'Cada afirmación con su fuente.' },
  akten: { title: 'Caso nuevo', k1: 'Nombre', v1: 'Keller c. Ayuntamiento', k2: 'Creado', v2: 'hoy', foot: 'Un caso, sus propios nombres sustitutos.' },
  skills: { trigger: '/s', opt1: 'Revisión', opt2: 'Resumen', opt3: 'Borrador', foot: 'Las tareas frecuentes de un golpe.' },
  wissen: { entry: 'Cláusula estándar de responsabilidad', c1: 'Caso A', c2: 'Caso B', c3: 'Caso C', foot: 'Guardado una vez, disponible en todas partes.' },
  export: { title: 'Carta de respuesta', fmt1: 'Word', fmt2: 'PDF', foot: 'Con su membrete, añadido localmente.' },
};

export const scenesEs: Record<string, SceneTexts> = { base: baseScenesEs, lawyer: baseScenesEs };
